// PCRECompile then PCREExec through the exported handlers, with arbitrary
// pattern, subject, start, letters and argument forms, held to a reference
// that calls the PCRE library directly with the interpreter and small
// limits.  The package's own match (JIT code when the handle carries the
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
#include <pcre.h>

#include <algorithm>

#include "fuzz/harness.h"
#include "pattern/compile.h"
#include "pattern/match.h"
#include "pattern/registry.h"
#include "pattern/tables.h"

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

// Successful compilations so far: the key the next one issues, less one.
std::uint32_t g_compilations = 0;

// The pattern text of the last compilation, between the delimiters.
std::string g_text;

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
  int bits;
};
constexpr Letter kExecLetters[] = {
    {'A', PCRE_ANCHORED}, {'b', PCRE_NOTBOL}, {'e', PCRE_NOTEOL}, {'g', PCRE_NOTEMPTY}};

bool exec_letters(std::string_view text, int& options) {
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
std::string compile_step(const Input& in, pcre*& reference) {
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
  std::string text(delimited.text);
  g_text = text;
  const char* error = nullptr;
  int offset = 0;
  reference = pcre_compile(text.c_str(), delimited.options, &error, &offset, pattern::current_tables());
  FUZZ_CHECK(outcome.result == (reference != nullptr ? "0" : "4"));
  if (reference == nullptr) return outcome.result;
  ++g_compilations;
  const pattern::Compiled* object = pattern::find_key(g_compilations);
  FUZZ_CHECK(object != nullptr);
  FUZZ_CHECK(object->options == delimited.options);
  FUZZ_CHECK(object->tables == pattern::current_tables());
  if ((in.control1 & 0x20) != 0) {
    fuzz::Outcome second = fuzz::call(PCRECompile, {name, pattern_argument});
    FUZZ_CHECK(second.code == 0 && second.result == "0");
    ++g_compilations;
    FUZZ_CHECK(pattern::find_key(g_compilations) == object);
  }
  return outcome.result;
}

std::string handle_for(const Input& in) {
  const pattern::Compiled* object = pattern::find_key(g_compilations);
  switch (static_cast<HandleForm>((in.control0 >> 5) & 3)) {
    case kKeyAndStudy:
      return fuzz::handle_text(g_compilations, object->study_id);
    case kKeyOnly:
      return fuzz::handle_text(g_compilations, 0).substr(0, 13) + "]";
    case kStudyZero:
      return fuzz::handle_text(g_compilations, 0);
    case kRawHandle:
      break;
  }
  return in.field(kHandle);
}

bool reached_limit(int rc) { return rc == PCRE_ERROR_MATCHLIMIT || rc == PCRE_ERROR_RECURSIONLIMIT; }

// PCRE 8.39's JIT keeps a group's capture from a failed attempt at an
// earlier start when the group is repeated possessively: /(a)*+$/ on "ab"
// reports group 1 at 0..1 where the interpreter (and Perl) leave it unset.
bool same_offsets(int rc, const int* a, const int* b, int from) {
  int values = rc == 0 ? pattern::kOffsetVectorSize / 3 * 2 : 2 * rc;
  for (int i = from; i < values; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// That JIT fault and nothing else: the same whole match, groups that
// differ, and the package's interpreter path agreeing with the reference.
bool known_jit_fault(const pattern::Target& target, int got, const int* got_vector, int expected,
                     const int* expected_vector, const char* subject, std::size_t length, int start_offset,
                     int options) {
  // A stale capture of a high group can also fill the vector: 0 from the JIT.
  if (!target.studied || pattern::jit_gives_exact_captures(g_text) || got < 0 || expected < 0) return false;
  if (got_vector[0] != expected_vector[0] || got_vector[1] != expected_vector[1]) return false;
  pattern::Target interpreter{target.object, false};
  int vector[pattern::kOffsetVectorSize];
  int rc = pattern::match(interpreter, subject, length, start_offset, options, vector, pattern::kOffsetVectorSize);
  return rc == expected && same_offsets(rc, vector, expected_vector, 0);
}

// PCRE 8.39's interpreter misses that the vector overflowed when the group
// just below its end (511) is unset and one above it took part: 510 empty
// groups, (a)* and () on "x" give 511 from the interpreter, 0 from the JIT.
// That fault and nothing else: a pattern with that many groups, one side 0,
// and the pairs both sides report equal.
bool known_overflow_fault(const pcre* reference, int got, const int* got_vector, int expected,
                          const int* expected_vector) {
  constexpr int kPairs = pattern::kOffsetVectorSize / 3;
  int groups = 0;
  if (pcre_fullinfo(reference, nullptr, PCRE_INFO_CAPTURECOUNT, &groups) != 0 || groups < kPairs - 1) return false;
  if (got < 0 || expected < 0 || (got != 0 && expected != 0)) return false;
  int common = std::min(got == 0 ? kPairs : got, expected == 0 ? kPairs : expected);
  return same_offsets(common, got_vector, expected_vector, 0);
}

void exec_step(const Input& in, pcre* reference) {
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

  int start_offset = 0;
  if (argc >= 4 && !start_omitted) {
    std::int64_t value = 0;
    if (!fuzz::reference_number(fuzz::up_to_nul(start), 10, value) || value < 1) {
      FUZZ_CHECK(outcome.result == "6");
      return;
    }
    start_offset = static_cast<int>(value - 1);
  }
  int options = 0;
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
  if (target.object != pattern::find_key(g_compilations)) return;

  const char* subject_bytes = subject_omitted ? nullptr : subject.data();
  std::size_t length = subject_omitted ? 0 : subject.size();
  pcre_extra limits{};
  limits.flags = PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
  limits.match_limit = kReferenceMatchLimit;
  limits.match_limit_recursion = kReferenceRecursionLimit;
  int expected_vector[pattern::kOffsetVectorSize];
  int expected = pcre_exec(reference, &limits, subject_bytes, static_cast<int>(length), start_offset, options,
                           expected_vector, pattern::kOffsetVectorSize);
  if (reached_limit(expected)) return;
  FUZZ_CHECK(outcome.result == (expected >= 0 ? "0" : "-1"));

  int got_vector[pattern::kOffsetVectorSize];
  int got = pattern::match(target, subject_bytes, length, start_offset, options, got_vector,
                           pattern::kOffsetVectorSize);
  if (got == expected && (expected < 0 || same_offsets(expected, got_vector, expected_vector, 0))) return;
  FUZZ_CHECK(known_jit_fault(target, got, got_vector, expected, expected_vector, subject_bytes, length,
                             start_offset, options) ||
             known_overflow_fault(reference, got, got_vector, expected, expected_vector));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in;
  in.fields = fuzz::split(data, size, kSeparator);
  const std::string& control = in.field(kControl);
  in.control0 = control.size() > 0 ? static_cast<unsigned char>(control[0]) : 0;
  in.control1 = control.size() > 1 ? static_cast<unsigned char>(control[1]) : 0;

  select_tables(static_cast<TablesStep>(in.control1 & 3));
  pcre* reference = nullptr;
  std::string compiled = compile_step(in, reference);
  if (compiled == "0") exec_step(in, reference);
  if (reference != nullptr) pcre_free(reference);
  return 0;
}
