// The same pattern and subject through every matcher there is, held to be
// the same answer:
//
// - the package's match with the pattern's match data (JIT code, study
//   data) against the package's match without it (the library's
//   interpreter), at every start in the subject, through pattern::compile
//   and pattern::match as PCREExec calls them;
// - in the PCRE2 build, where classic PCRE is installed too, the package's
//   answer against classic PCRE's interpreter called directly, the reference
//   backend's answer.  Differences of the classes README.md lists under "What
//   changes with the PCRE2 backend" are recognised by their marks below and
//   pass; any other difference is a finding.
//
// A side that stops at a limit (match or depth) proves nothing and is
// skipped.  The input is split at every byte FF into fields:
//   0 control bytes (missing ones read as 0), 1 pattern text, 2 subject.
// Control byte 0: compile letters, bit n for the n-th of "imsxAEU8".
// Control byte 1: exec letters, bit 0 b, bit 1 e, bit 2 g, bit 3 A (those
// the JIT takes: A always goes to the interpreter).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/harness.h"
#include "pattern/backend.h"
#include "pattern/budget.h"
#include "pattern/compile.h"
#include "pattern/match.h"
#include "pattern/options.h"
#include "pattern/registry.h"

#if defined(TOLMABIN_FUZZ_CLASSIC)
#include <pcre.h>

#include "fuzz/backend_classes.h"
#include "fuzz/classic_options.h"
#endif

namespace {

constexpr char kSeparator = static_cast<char>(0xFF);
constexpr std::size_t kMaxSubject = 32;
constexpr char kLimit[] = "(*LIMIT_MATCH=50000)";
constexpr std::size_t kPairs = 64;

constexpr unsigned kCompileBits[] = {
    pattern::compile_option::kCaseless, pattern::compile_option::kMultiline, pattern::compile_option::kDotAll,
    pattern::compile_option::kExtended, pattern::compile_option::kAnchored,  pattern::compile_option::kDollarEndOnly,
    pattern::compile_option::kUngreedy, pattern::compile_option::kUtf};
constexpr unsigned kExecBits[] = {pattern::exec_option::kNotBol, pattern::exec_option::kNotEol,
                                  pattern::exec_option::kNotEmpty, pattern::exec_option::kAnchored};

struct Answer {
  pattern::MatchStatus status = pattern::MatchStatus::kNoMatch;
  std::vector<std::size_t> offsets;  // 2 * pairs on kMatch
};

bool at_limit(const Answer& a) {
  return a.status == pattern::MatchStatus::kMatchLimit || a.status == pattern::MatchStatus::kDepthLimit ||
         a.status == pattern::MatchStatus::kNoMemory || a.status == pattern::MatchStatus::kWorkLimit;
}

bool operator==(const Answer& a, const Answer& b) { return a.status == b.status && a.offsets == b.offsets; }

// FUZZ_WORK_COMPARE set: every attempt is made again without the work
// bound (WORK 0), and a line on standard error says whether the two
// answers are the same ("work-compare same"), differ where the unbounded
// attempt took under a second ("work-compare differs"), or the unbounded
// one took longer ("work-compare slow").  A count of the bound's effect
// on short subjects, not a check: fuzz/README.md says how it is run.
void compare_without_bound(const pattern::Target& target, const std::string& subject, std::size_t start,
                           unsigned options, const Answer& bounded);

Answer package_match(const pattern::Target& target, const std::string& subject, std::size_t start,
                     unsigned options) {
  std::size_t offsets[2 * kPairs];
  // Each attempt is a call of its own, with a whole work budget.
  pattern::begin_call();
  pattern::MatchOutcome outcome =
      pattern::match(target, subject.data(), subject.size(), start, options, offsets, kPairs);
  Answer answer{outcome.status, {}};
  if (outcome.status == pattern::MatchStatus::kMatch) answer.offsets.assign(offsets, offsets + 2 * outcome.pairs);
  static const bool compare = std::getenv("FUZZ_WORK_COMPARE") != nullptr;
  if (compare && pattern::limit(pattern::Limit::kWork) != 0) compare_without_bound(target, subject, start, options, answer);
  return answer;
}

std::string show(const Answer& a) {
  std::string text = std::to_string(static_cast<int>(a.status)) + ":";
  for (std::size_t o : a.offsets) text += " " + (o == pattern::kUnset ? std::string("-") : std::to_string(o));
  return text;
}

void compare_without_bound(const pattern::Target& target, const std::string& subject, std::size_t start,
                           unsigned options, const Answer& bounded) {
  std::uint32_t work = pattern::limit(pattern::Limit::kWork);
  pattern::set_limit(pattern::Limit::kWork, 0);
  auto began = std::chrono::steady_clock::now();
  Answer unbounded = package_match(target, subject, start, options);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  pattern::set_limit(pattern::Limit::kWork, work);
  const char* verdict = seconds >= 1.0 ? "slow" : bounded == unbounded ? "same" : "differs";
  std::fprintf(stderr, "work-compare %s %d %d %.3f\n", verdict, static_cast<int>(bounded.status),
               static_cast<int>(unbounded.status), seconds);
}

[[noreturn]] void differ(const char* what, const std::string& text, std::size_t start, unsigned options,
                         const Answer& a, const Answer& b) {
  std::fprintf(stderr, "%s: /%s/ from %zu, exec options %x: %s against %s\n", what, text.c_str(), start, options,
               show(a).c_str(), show(b).c_str());
  std::abort();
}

#if defined(TOLMABIN_FUZZ_CLASSIC)
Answer classic_match(const pcre* code, const std::string& subject, std::size_t start, unsigned options) {
  pcre_extra limits{};
  limits.flags = PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
  limits.match_limit = 1000000;
  limits.match_limit_recursion = 2000;
  // Room for every group, then the pairs up to the highest set, at most
  // kPairs: what the package reports.
  int groups = 0;
  pcre_fullinfo(code, nullptr, PCRE_INFO_CAPTURECOUNT, &groups);
  std::size_t room = std::max<std::size_t>(kPairs, static_cast<std::size_t>(groups) + 1);
  std::vector<int> vector(3 * room);
  int rc = pcre_exec(code, &limits, subject.data(), static_cast<int>(subject.size()), static_cast<int>(start),
                     fuzz::classic_exec_options(options), vector.data(), static_cast<int>(vector.size()));
  Answer answer;
  switch (rc) {
    case PCRE_ERROR_NOMATCH: answer.status = pattern::MatchStatus::kNoMatch; return answer;
    case PCRE_ERROR_MATCHLIMIT: answer.status = pattern::MatchStatus::kMatchLimit; return answer;
    case PCRE_ERROR_RECURSIONLIMIT: answer.status = pattern::MatchStatus::kDepthLimit; return answer;
    case PCRE_ERROR_BADUTF8:
    case PCRE_ERROR_BADUTF8_OFFSET:
    case PCRE_ERROR_SHORTUTF8: answer.status = pattern::MatchStatus::kBadUtf; return answer;
    default: break;
  }
  if (rc < 0) {
    answer.status = pattern::MatchStatus::kError;
    return answer;
  }
  std::size_t pairs = rc == 0 ? room : static_cast<std::size_t>(rc);
  while (pairs > 1 && vector[2 * pairs - 2] < 0) --pairs;
  pairs = std::min(pairs, kPairs);
  answer.status = pattern::MatchStatus::kMatch;
  for (std::size_t i = 0; i < 2 * pairs; ++i) {
    answer.offsets.push_back(vector[i] < 0 ? pattern::kUnset : static_cast<std::size_t>(vector[i]));
  }
  return answer;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> fields = fuzz::split(data, size, kSeparator);
  fields.resize(3);
  const std::string& control = fields[0];
  unsigned compile_bits = control.size() > 0 ? static_cast<unsigned char>(control[0]) : 0;
  unsigned exec_bits = control.size() > 1 ? static_cast<unsigned char>(control[1]) : 0;
  // A low match limit of the pattern's own keeps every start quick; either
  // side reaching it proves nothing and is skipped.
  std::string text = kLimit + std::string(fuzz::up_to_nul(fields[1]));
  std::string subject = fields[2].substr(0, kMaxSubject);

  pattern::Delimited delimited;
  delimited.text = text;
  for (std::size_t i = 0; i < 8; ++i) {
    if (compile_bits & (1u << i)) delimited.options |= kCompileBits[i];
  }
  unsigned exec_options = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (exec_bits & (1u << i)) exec_options |= kExecBits[i];
  }

  pattern::CompileResult compiled = pattern::compile(delimited);
#if defined(TOLMABIN_FUZZ_CLASSIC)
  const char* error = nullptr;
  int error_offset = 0;
  pcre* classic = pcre_compile(text.c_str(), fuzz::classic_compile_options(text, delimited.options), &error,
                               &error_offset, nullptr);
  unsigned long classic_options = 0;
  if (classic != nullptr) pcre_fullinfo(classic, nullptr, PCRE_INFO_OPTIONS, &classic_options);
  bool anchored_by_lookahead = fuzz::classes::anchored_by_lookahead(
      text, delimited.options, (classic_options & PCRE_ANCHORED) != 0);
  if ((classic != nullptr) != compiled.ok) {
    FUZZ_CHECK(fuzz::classes::compiles_differently(text, delimited.options, classic != nullptr));
  }
#endif
  if (!compiled.ok) {
#if defined(TOLMABIN_FUZZ_CLASSIC)
    if (classic != nullptr) pcre_free(classic);
#endif
    return 0;
  }
  pattern::Target with;
  FUZZ_CHECK(pattern::parse_handle(compiled.text, with));
  pattern::Target without = with;
  without.studied = false;
  bool has_match_data = with.object->study_id != 0;

  for (std::size_t start = 0; start <= subject.size(); ++start) {
    Answer interpreter = package_match(without, subject, start, exec_options);
    if (has_match_data) {
      Answer fast = package_match(with, subject, start, exec_options);
      if (!at_limit(fast) && !at_limit(interpreter) && !(fast == interpreter)) {
        differ("match data against interpreter", text, start, exec_options, fast, interpreter);
      }
    }
#if defined(TOLMABIN_FUZZ_CLASSIC)
    if (classic != nullptr) {
      Answer reference = classic_match(classic, subject, start, exec_options);
      if (!at_limit(reference) && !at_limit(interpreter) && !(reference == interpreter) &&
          !anchored_by_lookahead &&
          !fuzz::classes::matches_differently(text, delimited.options, subject, start, exec_options)) {
        differ("PCRE2 against PCRE", text, start, exec_options, interpreter, reference);
      }
    }
#endif
  }
#if defined(TOLMABIN_FUZZ_CLASSIC)
  if (classic != nullptr) pcre_free(classic);
#endif
  return 0;
}
