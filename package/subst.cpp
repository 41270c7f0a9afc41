// PCRESubst: every match of a subject replaced, the result into a variable.
#include <algorithm>
#include <charconv>
#include <vector>

#include "package/handler.h"
#include "package/variables.h"
#include "pattern/budget.h"
#include "pattern/iterate.h"
#include "pattern/names.h"
#include "pattern/replace.h"
#include "pattern/text_buffer.h"

namespace {

using package::Code;
using package::MatchArguments;

// Besides A b e g: x, backslashes in the replacement change case; W, the
// name argument names the file the result is written to; F (every
// matching function's), the subject argument names a file.
constexpr package::MatchLayout kSubstLayout{0, 1, 2, 4, 5, false, 6, "xW", package::FileSubject::kWhole};
constexpr ULONG kReplacementArgument = 3;
constexpr ULONG kCountArgument = 7;
constexpr char kCaseLetter = 'x';

bool too_long() {
  pattern::record_failure(pattern::Failure::kTooLong, "result longer than the interpreter holds");
  return false;
}

// Writes the subject with up to the limit of matches replaced into `out`
// and counts them; false on a library error.  Throws std::bad_alloc.
bool substitute(const MatchArguments& args, const pattern::Replacement& replacement, pattern::TextBuffer& out,
                unsigned long& count) {
  package::GroupOffsets offsets = package::offsets_for_groups(pattern::capture_count(args.target));
  // The subject's length and a little: most substitutions change the length
  // by little; the buffer doubles when they do more.
  std::size_t length = args.subject != nullptr ? args.subject_length : 0;
  out.reserve(length + length / 8 + 64);
  const char* subject = nullptr;
  std::size_t copied = 0;  // the subject up to here is in `out`
  count = 0;
  // No limit reads as the most matches a subject can have.
  const unsigned long most = args.limit == 0 ? ~0UL : args.limit;
  pattern::ReplacementPlan plan;
  const bool planned = pattern::plan_replacement(replacement, plan);
  bool found = package::for_each_match(
      args, offsets.values.data(), offsets.pairs, subject, length, [&] { return count < most; },
      [&](const std::size_t* match, std::size_t pairs) {
        ++count;
        // A match can begin inside the previous one only through \K in a
        // lookbehind; the overlap is not written twice.
        std::size_t begin = std::max(copied, match[0]);
        if (planned) {
          pattern::append_planned(plan, subject, subject + length, match, pairs, subject + copied, begin - copied, out);
        } else {
          out.append(subject + copied, begin - copied);
          pattern::append_replacement(replacement, subject, match, pairs, out);
        }
        copied = std::max(copied, match[1]);
        // Past what the interpreter can hold there is no answer but "-2":
        // stop before the text grows further.
        return out.size <= package::kMaxStringLength || too_long();
      });
  if (!found) return false;
  if (length - copied > package::kMaxStringLength - out.size) return too_long();
  out.append(subject + copied, length - copied);
  return true;
}

Code subst(const MatchArguments& args, std::string_view replacement_text, std::string_view count_name) {
  const pattern::Replacement* replacement = nullptr;
  if (pattern::cached_replacement(replacement_text, args.target, args.has_letter(kCaseLetter), replacement) !=
      pattern::ReplacementStatus::kOk) {
    return Code::kBadReference;
  }
  pattern::TextBuffer out;
  unsigned long count = 0;
  if (!substitute(args, *replacement, out, count)) return Code::kFailed;
  // The count first: a name the interpreter refuses ("A B") gives "-2"
  // with the result variable (or file) untouched, as documented.
  if (!count_name.empty()) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    if (!package::set_named_variable(count_name, std::string_view(digits, static_cast<std::size_t>(end - digits)))) {
      return Code::kFailed;
    }
  }
  // The interpreter copies the value into its own string; a file takes it
  // from the package's buffer, so a chain of substitutions through files
  // holds two copies (the subject's and the result's) at most.
  if (args.has_letter(package::kWriteLetter)) {
    Code written = package::write_whole_file(args.name, out.view());
    if (written != Code::kOk) return written;
  } else if (!package::set_variable(args.name, out.view())) {
    return Code::kFailed;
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
//   interpreter refuses its name.  Letter W: name names a file that
//   receives the result in place of a variable (created or truncated;
//   "10" when it cannot be written, the count untouched).  Letter F: the
//   subject argument names the file whose bytes are the subject.
TOLMABIN_HANDLER(PCRESubst) {
  using namespace package;
  return run_matching(Function::kSubst, argc, argv, result, kSubstLayout, [&](const MatchArguments& args) {
    Bytes replacement = argument_bytes(argc, argv, kReplacementArgument);
    return subst(args, std::string_view(replacement.data != nullptr ? replacement.data : "", replacement.size),
                 argument(argc, argv, kCountArgument));
  });
}
