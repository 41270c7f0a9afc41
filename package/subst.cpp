// PCRESubst: every match of a subject replaced, the result into a variable.
#include <algorithm>
#include <charconv>
#include <vector>

#include "package/frame.h"
#include "package/match_arguments.h"
#include "package/variables.h"
#include "pattern/budget.h"
#include "pattern/iterate.h"
#include "pattern/names.h"
#include "pattern/replace.h"
#include "pattern/text_buffer.h"

namespace {

using package::Code;
using package::MatchArguments;

constexpr package::MatchLayout kSubstLayout{0, 1, 2, 4, 5, false, 6};
constexpr ULONG kReplacementArgument = 3;
constexpr ULONG kCountArgument = 7;
// Besides A b e g: backslashes in the replacement change case.
constexpr std::string_view kExtendedLetter = "x";

// Writes the subject with up to `limit` matches (0: all) replaced into `out`
// and counts them; false on a library error.  Throws std::bad_alloc.
bool substitute(const MatchArguments& args, const pattern::Replacement& replacement, unsigned long limit,
                pattern::TextBuffer& out, unsigned long& count) {
  // Room for every group, so that a reference beyond what PCREExec reports
  // still finds its text.
  std::size_t pair_capacity = std::max(pattern::capture_count(args.target) + 1, pattern::kReportedPairs);
  std::vector<std::size_t> offsets(2 * pair_capacity);
  pattern::MatchCursor cursor =
      pattern::start_matches(args.target, args.subject, args.subject_length, args.start_offset, args.options,
                             offsets.data(), pair_capacity);
  const char* subject = cursor.subject;
  // The subject's length and a little: most substitutions change the length
  // by little; the buffer doubles when they do more.
  out.reserve(cursor.length + cursor.length / 8 + 64);
  std::size_t copied = 0;  // the subject up to here is in `out`
  count = 0;
  std::size_t pairs = 0;
  while (limit == 0 || count < limit) {
    pattern::Step step = pattern::next_match(cursor, pairs);
    if (step == pattern::Step::kError) return false;
    if (step == pattern::Step::kEnd) break;
    ++count;
    // A match can begin inside the previous one only through \K in a
    // lookbehind; the overlap is not written twice.
    std::size_t begin = std::max(copied, offsets[0]);
    out.append(subject + copied, begin - copied);
    pattern::append_replacement(replacement, subject, offsets.data(), pairs, out);
    // Past what the interpreter can hold there is no answer but "-2": stop
    // before the text grows further.
    if (out.size > package::kMaxStringLength) {
      pattern::record_failure(pattern::Failure::kTooLong, "result longer than the interpreter holds");
      return false;
    }
    copied = std::max(copied, offsets[1]);
  }
  if (cursor.length - copied > package::kMaxStringLength - out.size) {
    pattern::record_failure(pattern::Failure::kTooLong, "result longer than the interpreter holds");
    return false;
  }
  out.append(subject + copied, cursor.length - copied);
  return true;
}

Code subst(const MatchArguments& args, std::string_view replacement_text, unsigned long limit, bool extended,
           std::string_view count_name) {
  pattern::Replacement replacement;
  if (pattern::parse_replacement(replacement_text, args.target, extended, replacement) !=
      pattern::ReplacementStatus::kOk) {
    return Code::kBadReference;
  }
  pattern::TextBuffer out;
  unsigned long count = 0;
  if (!substitute(args, replacement, limit, out, count)) return Code::kFailed;
  // The interpreter copies the value into its own string.
  if (!package::set_variable(args.name, out.view())) return Code::kFailed;
  if (!count_name.empty()) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    if (!package::set_variable(count_name, std::string_view(digits, static_cast<std::size_t>(end - digits)))) {
      return Code::kFailed;
    }
  }
  return count != 0 ? Code::kOk : Code::kNoMatch;
}

}  // namespace

// rc = PCRESubst(name, handle, subject, replacement [, start [, options [, limit [, count]]]])
//   The variable receives the subject with each match from start on (at
//   most limit) replaced; $n ${n} ${name} stand for groups, $$ for $.
//   "0": something replaced.  "-1": no match, the variable holds the
//   subject.  "-2": library error, no memory, or a result longer than the
//   package gives Regina (2,147,482,624 bytes), the variable untouched.
//   "6", "1", "5", "3" as PCREExec, then "7" bad limit, "8" a reference to
//   a group or name the pattern lacks.  Letter "x" besides A b e g: \U \L
//   \u \l \E change case in the replacement, \ before a non-alphanumeric
//   character quotes it; "8" also for any other backslash.  The variable
//   named count, when given, receives the number of replacements with "0"
//   and "-1" (0 then); with "-2" it is untouched, and "-2" also when the
//   interpreter refuses its name.
TOLMABIN_HANDLER(PCRESubst) {
  using namespace package;
  if (!accepts(Function::kSubst, argc)) return kIncorrectCall;
  MatchArguments args;
  bool extended = false;
  Code refusal = read_match_arguments(argc, argv, kSubstLayout, args, kExtendedLetter, &extended);
  if (refusal != Code::kOk) return reply(result, refusal);
  Bytes replacement = argument_bytes(argc, argv, kReplacementArgument);
  try {
    return reply(result, subst(args, std::string_view(replacement.data != nullptr ? replacement.data : "",
                                                      replacement.size), args.limit, extended,
                                           argument(argc, argv, kCountArgument)));
  } catch (...) {
    return reply(result, Code::kFailed);
  }
}
