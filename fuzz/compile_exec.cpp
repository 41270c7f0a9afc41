// PCRECompile then PCREExec through the exported handlers, with arbitrary
// pattern, subject, start, letters and argument forms, held to a reference
// that calls the library directly (fuzz/reference.h) with the interpreter
// and small limits.  The package's own match (JIT code when the handle carries the
// study number) must give the reference's result and offsets whenever the
// reference finishes within its limits.
//
// The input is split at every byte FF into fields:
//   0 control bytes (missing ones read as 0), 1 pattern argument, 2 subject,
//   3 start, 4 exec letters, 5 handle text (used when the control asks).
// Control byte 0: bits 0-1 PCREExec argument count (3 + value % 3); bit 2
// start omitted; bit 3 letters omitted; bit 4 subject omitted; bits 5-6
// handle form (kHandleForm); bit 7 stem name omitted.
// Control byte 1: bits 0-1 PCREInit before compiling (kTablesStep); bit 2
// PCRECompile with a wrong argument count; bit 3 variable name omitted;
// bit 4 pattern argument omitted; bit 5 compile twice and match with the
// second handle.
#include <algorithm>

#include "fuzz/harness.h"
#include "fuzz/reference.h"
#include "pattern/budget.h"
#include "pattern/compile.h"
#include "pattern/match.h"
#include "pattern/registry.h"
#include "pattern/tables.h"
#include "pattern/utf8.h"

namespace {

enum Field { kControl, kPattern, kSubject, kStart, kLetters, kHandle };
enum HandleForm { kKeyAndStudy, kKeyOnly, kStudyZero, kRawHandle };
enum TablesStep { kKeepTables, kBuiltInTables, kCLocale, kGermanLocale };

constexpr char kSeparator = static_cast<char>(0xFF);
constexpr char kGerman[] = "de_DE.ISO-8859-1";

// The reference stops long before the package's own bounds (10,000,000
// steps; a recursion depth from the thread's stack, some thousands here), so
// a reference that finishes means the package must finish too.
constexpr unsigned long kReferenceMatchLimit = 200000;
constexpr unsigned long kReferenceRecursionLimit = 2000;

// The key the last successful compilation issued (keys start from a random
// origin in each process and cannot be read back from the pool here).
std::uint32_t g_key = 0;

struct Input {
  std::vector<std::string> fields;
  unsigned control0 = 0;
  unsigned control1 = 0;
  const std::string& field(Field f) const {
    static const std::string empty;
    return static_cast<std::size_t>(f) < fields.size() ? fields[f] : empty;
  }
};

struct Letter {
  char letter;
  unsigned bits;
};
constexpr Letter kExecLetters[] = {{'A', pattern::exec_option::kAnchored},
                                   {'b', pattern::exec_option::kNotBol},
                                   {'e', pattern::exec_option::kNotEol},
                                   {'g', pattern::exec_option::kNotEmpty},
                                   {'u', pattern::exec_option::kInvalidUtf}};

bool exec_letters(std::string_view text, unsigned& options) {
  for (char c : text) {
    bool known = false;
    for (const Letter& l : kExecLetters) {
      if (l.letter == c) {
        options |= l.bits;
        known = true;
      }
    }
    if (!known) return false;
  }
  return true;
}

void select_tables(TablesStep step) {
  fuzz::Outcome outcome;
  switch (step) {
    case kKeepTables:
      return;
    case kBuiltInTables:
      outcome = fuzz::call(PCREInit, {});
      FUZZ_CHECK(outcome.code == 0 && outcome.result == "C");
      FUZZ_CHECK(pattern::current_tables() == nullptr);
      return;
    case kCLocale:
      outcome = fuzz::call(PCREInit, {{"c"}});
      FUZZ_CHECK(outcome.code == 0 && outcome.result == "C");
      break;
    case kGermanLocale:
      outcome = fuzz::call(PCREInit, {{kGerman}});
      FUZZ_CHECK(outcome.code == 0 && fuzz::one_of(outcome.result, {kGerman, "C"}));
      break;
  }
  FUZZ_CHECK(pattern::current_tables() != nullptr);
}

// PCRECompile as the control asks.  Returns the result; `reference` is the
// library's own compilation of the same text when the parse succeeded.
std::string compile_step(const Input& in, fuzz::reference::Code*& reference) {
  reference = nullptr;
  const std::string& argument = in.field(kPattern);
  bool pattern_omitted = (in.control1 & 0x10) != 0;
  bool name_omitted = (in.control1 & 0x08) != 0;
  fuzz::Argument name = name_omitted ? fuzz::omitted() : fuzz::Argument{"RE"};
  fuzz::Argument pattern_argument = pattern_omitted ? fuzz::omitted() : fuzz::Argument{argument};
  if ((in.control1 & 0x04) != 0) {
    std::vector<fuzz::Argument> args = {name};
    if (argument.size() % 2 == 0) args = {name, pattern_argument, pattern_argument};
    FUZZ_CHECK(fuzz::call(PCRECompile, args).code == fuzz::kIncorrectCall);
    return "40";
  }
  fuzz::Outcome outcome = fuzz::call(PCRECompile, {name, pattern_argument});
  FUZZ_CHECK(outcome.code == 0);
  std::string_view cut = pattern_omitted ? std::string_view() : fuzz::up_to_nul(argument);
  if (cut.empty()) {
    FUZZ_CHECK(outcome.result == "2");
    return outcome.result;
  }
  if (name_omitted) {
    FUZZ_CHECK(outcome.result == "3");
    return outcome.result;
  }
  pattern::Delimited delimited;
  switch (pattern::parse_delimited(cut, delimited)) {
    case pattern::ParseStatus::kNoPattern:
      FUZZ_CHECK(outcome.result == "2");
      return outcome.result;
    case pattern::ParseStatus::kBadOption:
      FUZZ_CHECK(outcome.result == "1");
      return outcome.result;
    case pattern::ParseStatus::kOk:
      break;
  }
  // The letters g and G are refused by the package, whatever the library
  // would make of the pattern.
  if ((delimited.options & pattern::compile_option::kNotEmpty) != 0) {
    FUZZ_CHECK(outcome.result == "4");
    return outcome.result;
  }
  reference = fuzz::reference::compile(delimited.text, delimited.options, pattern::current_tables());
  FUZZ_CHECK(outcome.result == (reference != nullptr ? "0" : "4"));
  if (reference == nullptr) return outcome.result;
  FUZZ_CHECK(pattern::last_key() != g_key);
  g_key = pattern::last_key();
  const pattern::Compiled* object = pattern::find_key(g_key);
  FUZZ_CHECK(object != nullptr);
  FUZZ_CHECK(object->options == delimited.options);
  FUZZ_CHECK(object->tables == pattern::current_tables());
  if ((in.control1 & 0x20) != 0) {
    fuzz::Outcome second = fuzz::call(PCRECompile, {name, pattern_argument});
    FUZZ_CHECK(second.code == 0 && second.result == "0");
    FUZZ_CHECK(pattern::last_key() != g_key);
    g_key = pattern::last_key();
    FUZZ_CHECK(pattern::find_key(g_key) == object);
  }
  return outcome.result;
}

std::string handle_for(const Input& in) {
  const pattern::Compiled* object = pattern::find_key(g_key);
  switch (static_cast<HandleForm>((in.control0 >> 5) & 3)) {
    case kKeyAndStudy:
      return fuzz::handle_text(g_key, object->study_id);
    case kKeyOnly:
      return fuzz::handle_text(g_key, 0).substr(0, 13) + "]";
    case kStudyZero:
      return fuzz::handle_text(g_key, 0);
    case kRawHandle:
      break;
  }
  return in.field(kHandle);
}

bool reached_limit(pattern::MatchStatus status) {
  return status == pattern::MatchStatus::kMatchLimit || status == pattern::MatchStatus::kDepthLimit ||
         status == pattern::MatchStatus::kWorkLimit;
}

// The same pairs from `from` on, over the first `pairs` of both.
bool same_offsets(std::size_t pairs, const std::size_t* a, const std::size_t* b, std::size_t from) {
  for (std::size_t i = from; i < 2 * pairs; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool same_answer(const pattern::MatchOutcome& got, const std::size_t* got_offsets,
                 const fuzz::reference::Answer& expected) {
  if (got.status != expected.status) return false;
  if (got.status != pattern::MatchStatus::kMatch) return true;
  return got.pairs == expected.pairs && same_offsets(got.pairs, got_offsets, expected.offsets.data(), 0);
}

// PCRE 8.39's interpreter misses that the vector overflowed when the group
// just below its end (511) is unset and one above it took part: 510 empty
// groups, (a)* and () on "x" give 511 from the interpreter, 0 from the JIT.
// That fault and nothing else: a pattern with that many groups, one side
// full, and the pairs both sides report equal.
bool known_overflow_fault(const fuzz::reference::Code* reference, const pattern::MatchOutcome& got,
                          const std::size_t* got_offsets, const fuzz::reference::Answer& expected) {
  constexpr std::size_t kPairs = fuzz::reference::kPairs;
  if (static_cast<std::size_t>(fuzz::reference::capture_count(reference)) < kPairs - 1) return false;
  if (got.status != pattern::MatchStatus::kMatch || expected.status != pattern::MatchStatus::kMatch) return false;
  if (got.pairs != kPairs && expected.pairs != kPairs) return false;
  return same_offsets(std::min(got.pairs, expected.pairs), got_offsets, expected.offsets.data(), 0);
}

// Whether `got` is the work bound's kWorkLimit for a search that needs more
// than the bound assures: the package's own matching of the target (the
// same JIT code or interpreter), without the budget and with the steps the
// bound assures every start (pattern::steps_assured) as the match limit,
// reaches that limit too.  Below that the bound must give the library's
// answer, which the caller then checks.
bool beyond_assured_steps(const pattern::Target& target, const pattern::MatchOutcome& got, const char* subject,
                          std::size_t length, std::size_t start, unsigned options) {
  if (got.status != pattern::MatchStatus::kWorkLimit) return false;
  std::uint32_t assured =
      pattern::steps_assured(target.object->code, target.studied, options, subject, length, start);
  std::uint32_t work = pattern::limit(pattern::Limit::kWork);
  std::uint32_t most = pattern::limit(pattern::Limit::kMatch);
  pattern::set_limit(pattern::Limit::kWork, 0);
  pattern::set_limit(pattern::Limit::kMatch, assured);
  std::size_t offsets[2 * fuzz::reference::kPairs];
  pattern::begin_call();
  pattern::MatchOutcome alone =
      pattern::match(target, subject, length, start, options, offsets, fuzz::reference::kPairs);
  pattern::set_limit(pattern::Limit::kWork, work);
  pattern::set_limit(pattern::Limit::kMatch, most);
  return alone.status == pattern::MatchStatus::kMatchLimit || alone.status == pattern::MatchStatus::kDepthLimit;
}

void exec_step(const Input& in, const fuzz::reference::Code* reference) {
  ULONG argc = 3 + (in.control0 & 3) % 3;
  bool start_omitted = (in.control0 & 0x04) != 0;
  bool letters_omitted = (in.control0 & 0x08) != 0;
  bool subject_omitted = (in.control0 & 0x10) != 0;
  bool stem_omitted = (in.control0 & 0x80) != 0;
  std::string handle = handle_for(in);
  const std::string& subject = in.field(kSubject);
  const std::string& start = in.field(kStart);
  const std::string& letters = in.field(kLetters);
  std::vector<fuzz::Argument> args = {
      stem_omitted ? fuzz::omitted() : fuzz::Argument{"M"},
      {handle},
      subject_omitted ? fuzz::omitted() : fuzz::Argument{subject},
      start_omitted ? fuzz::omitted() : fuzz::Argument{start},
      letters_omitted ? fuzz::omitted() : fuzz::Argument{letters}};
  args.resize(argc);
  fuzz::Outcome outcome = fuzz::call(PCREExec, args);
  FUZZ_CHECK(outcome.code == 0);

  std::size_t start_offset = 0;
  if (argc >= 4 && !start_omitted) {
    std::int64_t value = 0;
    if (!fuzz::reference_number(fuzz::up_to_nul(start), 10, value) || value < 1) {
      FUZZ_CHECK(outcome.result == "6");
      return;
    }
    start_offset = static_cast<std::size_t>(value - 1);
  }
  unsigned options = 0;
  if (argc == 5 && !letters_omitted && !exec_letters(fuzz::up_to_nul(letters), options)) {
    FUZZ_CHECK(outcome.result == "1");
    return;
  }
  pattern::Target target;
  if (!pattern::parse_handle(fuzz::up_to_nul(handle), target)) {
    FUZZ_CHECK(outcome.result == "5");
    return;
  }
  if (stem_omitted) {
    FUZZ_CHECK(outcome.result == "3");
    return;
  }
  FUZZ_CHECK(fuzz::one_of(outcome.result, {"0", "-1"}));
  // A raw handle may name any object issued so far; the reference knows
  // only the one just compiled.
  if (target.object != pattern::find_key(g_key)) return;

  const char* subject_bytes = subject_omitted ? nullptr : subject.data();
  std::size_t length = subject_omitted ? 0 : subject.size();
  // An omitted subject is no subject: PCREExec answers -1 without asking
  // the library.
  if (subject_bytes == nullptr) {
    FUZZ_CHECK(outcome.result == "-1");
    return;
  }
  // With u a subject that is not valid UTF-8 is matched around its
  // invalid bytes (tests/rexx/ext_invalid_utf.rexx holds that to grep);
  // the library alone has no such answer.  A valid one is matched as
  // without u.
  if ((options & pattern::exec_option::kInvalidUtf) != 0 && !pattern::valid_utf8(subject_bytes, length)) return;
  fuzz::reference::Answer expected =
      fuzz::reference::match(reference, subject_bytes, length, start_offset,
                             options & ~pattern::exec_option::kInvalidUtf, kReferenceMatchLimit,
                             kReferenceRecursionLimit);
  if (reached_limit(expected.status)) return;

  std::size_t got_offsets[2 * fuzz::reference::kPairs];
  pattern::begin_call();  // a call of its own, with a whole work budget
  pattern::MatchOutcome got =
      pattern::match(target, subject_bytes, length, start_offset, options, got_offsets, fuzz::reference::kPairs);
  // The bound may stop only a search that needs more than it assures; the
  // handler then answers -1 as for every failure of the library.
  if (beyond_assured_steps(target, got, subject_bytes, length, start_offset, options)) {
    FUZZ_CHECK(outcome.result == "-1");
    return;
  }
  FUZZ_CHECK(outcome.result == (expected.status == pattern::MatchStatus::kMatch ? "0" : "-1"));
  if (same_answer(got, got_offsets, expected)) return;
  FUZZ_CHECK(known_overflow_fault(reference, got, got_offsets, expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in;
  in.fields = fuzz::split(data, size, kSeparator);
  const std::string& control = in.field(kControl);
  in.control0 = control.size() > 0 ? static_cast<unsigned char>(control[0]) : 0;
  in.control1 = control.size() > 1 ? static_cast<unsigned char>(control[1]) : 0;

  select_tables(static_cast<TablesStep>(in.control1 & 3));
  fuzz::reference::Code* reference = nullptr;
  std::string compiled = compile_step(in, reference);
  if (compiled == "0") exec_step(in, reference);
  if (reference != nullptr) fuzz::reference::release(reference);
  return 0;
}
