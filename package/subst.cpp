// PCRESubst: every match of a subject replaced, the result into a variable.
#include <algorithm>
#include <string>
#include <vector>

#include "package/frame.h"
#include "package/match_arguments.h"
#include "package/variables.h"
#include "pattern/iterate.h"
#include "pattern/names.h"
#include "pattern/replace.h"

namespace {

using package::MatchArguments;

constexpr package::MatchLayout kSubstLayout{0, 1, 2, 4, 5, false, 6};
constexpr ULONG kReplacementArgument = 3;

// Writes the subject with up to `limit` matches (0: all) replaced into `out`
// and counts them; false on a library error.  Throws std::bad_alloc.
bool substitute(const MatchArguments& args, const pattern::Replacement& replacement, unsigned long limit,
                std::string& out, unsigned long& count) {
  // Room for every group, so that a reference beyond what PCREExec reports
  // still finds its text.
  int size = 3 * (pattern::capture_count(args.target) + 1);
  std::vector<int> ovector(static_cast<std::size_t>(std::max(size, pattern::kOffsetVectorSize)));
  pattern::MatchCursor cursor =
      pattern::start_matches(args.target, args.subject, args.subject_length, args.start_offset, args.options,
                             ovector.data(), static_cast<int>(ovector.size()));
  const char* subject = cursor.subject;
  out.reserve(cursor.length);
  std::size_t copied = 0;  // the subject up to here is in `out`
  count = 0;
  int pairs = 0;
  while (limit == 0 || count < limit) {
    pattern::Step step = pattern::next_match(cursor, pairs);
    if (step == pattern::Step::kError) return false;
    if (step == pattern::Step::kEnd) break;
    ++count;
    // A match can begin inside the previous one only through \K in a
    // lookbehind; the overlap is not written twice.
    std::size_t begin = std::max(copied, static_cast<std::size_t>(ovector[0]));
    out.append(subject + copied, begin - copied);
    pattern::append_replacement(replacement, subject, ovector.data(), pairs, out);
    copied = std::max(copied, static_cast<std::size_t>(ovector[1]));
  }
  out.append(subject + copied, cursor.length - copied);
  return true;
}

std::string_view subst(const MatchArguments& args, std::string_view replacement_text, unsigned long limit) {
  pattern::Replacement replacement;
  if (!pattern::parse_replacement(replacement_text, args.target, replacement)) return "8";
  std::string out;
  unsigned long count = 0;
  if (!substitute(args, replacement, limit, out, count)) return "-2";
  package::set_variable(args.name, out);
  return count != 0 ? "0" : "-1";
}

}  // namespace

// rc = PCRESubst(name, handle, subject, replacement [, start [, options [, limit]]])
//   The variable receives the subject with each match from start on (at
//   most limit) replaced; $n ${n} ${name} stand for groups, $$ for $.
//   "0": something replaced.  "-1": no match, the variable holds the
//   subject.  "-2": library error or no memory, the variable untouched.
//   "6", "1", "5", "3" as PCREExec, then "7" bad limit, "8" a reference to
//   a group or name the pattern lacks.
TOLMABIN_HANDLER(PCRESubst) {
  using namespace package;
  if (!accepts(Function::kSubst, argc)) return kIncorrectCall;
  MatchArguments args;
  std::string_view refusal = read_match_arguments(argc, argv, kSubstLayout, args);
  if (!refusal.empty()) return reply(result, refusal);
  Bytes replacement = argument_bytes(argc, argv, kReplacementArgument);
  try {
    return reply(result, subst(args, std::string_view(replacement.data != nullptr ? replacement.data : "",
                                                      replacement.size), args.limit));
  } catch (...) {
    return reply(result, "-2");
  }
}
