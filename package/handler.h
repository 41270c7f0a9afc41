// The one skeleton of every function that matches: its handler tests the
// argument count, reads the arguments every matching function shares
// (read_match_arguments, in its one order of tests), tests what is its own,
// and hands the rest to its work, whose result code is the function's
// value.  Running out of memory anywhere in that work is "-2".
//
// A handler is then written as
//
//   TOLMABIN_HANDLER(PCREName) {
//     return package::run_matching(Function::kName, argc, argv, result, kLayout,
//                                  [&](const package::MatchArguments& args) { return work(args); });
//   }
//
// with its own tests, if any, first in the lambda.  The iteration helpers
// below are the one loop over the matches of a subject that every function
// finding several matches runs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "package/frame.h"
#include "package/match_arguments.h"
#include "pattern/iterate.h"
#include "pattern/match.h"

namespace package {

// The skeleton above.  `work` takes the arguments read and gives a Code;
// it may throw std::bad_alloc.
template <typename Work>
APIRET run_matching(Function function, ULONG argc, const RXSTRING* argv, PRXSTRING result,
                    const MatchLayout& layout, Work&& work) noexcept {
  if (!accepts(function, argc)) return kIncorrectCall;
  MatchArguments args;
  Code refusal = read_match_arguments(argc, argv, layout, args);
  if (refusal != Code::kOk) return reply(result, refusal);
  // Letter F: the whole file stands in for the subject for the length of the call.
  WholeFile file;
  if (args.from_file && layout.file == FileSubject::kWhole) {
    Code read = read_whole_file(std::string_view(args.subject != nullptr ? args.subject : "", args.subject_length), file);
    if (read != Code::kOk) return reply(result, read);
    args.subject = file.data != nullptr ? file.data.get() : "";
    args.subject_length = file.length;
  }
  try {
    return reply(result, work(static_cast<const MatchArguments&>(args)));
  } catch (...) {
    return reply(result, Code::kFailed);
  }
}

// The functions of one match (PCREExec, PCREMatch): stem, handle, subject,
// start, options; one attempt from the start, whose offsets (kReportedPairs
// pairs) and outcome `work(args, offsets, outcome)` turns into the answer.
inline constexpr MatchLayout kOneMatchLayout{0, 1, 2, 3, 4, true};

template <typename Work>
APIRET run_one_match(Function function, ULONG argc, const RXSTRING* argv, PRXSTRING result, Work&& work) noexcept {
  return run_matching(function, argc, argv, result, kOneMatchLayout, [&](const MatchArguments& args) {
    std::size_t offsets[2 * pattern::kReportedPairs];
    pattern::MatchOutcome outcome = pattern::match(args.target, args.subject, args.subject_length,
                                                   args.start_offset, args.options, offsets, pattern::kReportedPairs);
    return work(args, static_cast<const std::size_t*>(offsets), outcome);
  });
}

// Offsets for a match of `groups` groups (the pattern's capture count, for
// every group), never fewer than PCREExec reports: a reference to any
// group, or the groups kept as pieces, finds its text.  Throws
// std::bad_alloc.
struct GroupOffsets {
  std::vector<std::size_t> values;
  std::size_t pairs;
};

inline GroupOffsets offsets_for_groups(std::size_t groups) {
  std::size_t pairs = std::max(groups + 1, pattern::kReportedPairs);
  return GroupOffsets{std::vector<std::size_t>(2 * pairs), pairs};
}

// Runs the iteration over the subject of `args` from its start: while
// `wanted()` holds, finds the next match and calls `found(offsets, pairs)`
// with its offsets and the number of pairs set, which gives false to stop
// with a failure it has recorded.  False on a library error (recorded by
// the iteration) and on such a stop; the subject as the cursor read it (an
// omitted one empty) is given in `subject` and `length`.
template <typename Wanted, typename Found>
bool for_each_match(const MatchArguments& args, std::size_t* offsets, std::size_t pair_capacity,
                    const char*& subject, std::size_t& length, Wanted&& wanted, Found&& found) {
  pattern::MatchCursor cursor = pattern::start_matches(args.target, args.subject, args.subject_length,
                                                       args.start_offset, args.options, offsets, pair_capacity);
  subject = cursor.subject;
  length = cursor.length;
  std::size_t pairs = 0;
  while (wanted()) {
    pattern::Step step = pattern::next_match(cursor, pairs);
    if (step == pattern::Step::kError) return false;
    if (step == pattern::Step::kEnd) break;
    if (!found(static_cast<const std::size_t*>(offsets), pairs)) return false;
  }
  return true;
}

}  // namespace package
