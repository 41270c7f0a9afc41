// PCRESplit: the pieces of a subject between its matches.
#include <algorithm>
#include <vector>

#include "package/frame.h"
#include "package/match_arguments.h"
#include "package/variables.h"
#include "pattern/iterate.h"

namespace {

using package::Code;
using package::MatchArguments;

constexpr package::MatchLayout kSplitLayout{0, 1, 2, 3, 4, true, 5};

// Begin and end offset of each piece.
using Pieces = std::vector<std::size_t>;

// Cuts the subject at up to limit - 1 matches (limit 0: all); false on a
// library error.  Throws std::bad_alloc.
bool cut(const MatchArguments& args, unsigned long limit, Pieces& pieces, std::size_t& length) {
  // The whole match is all that is used.
  std::size_t offsets[2 * pattern::kReportedPairs];
  pattern::MatchCursor cursor = pattern::start_matches(args.target, args.subject, args.subject_length,
                                                       args.start_offset, args.options, offsets,
                                                       pattern::kReportedPairs);
  length = cursor.length;
  std::size_t piece_from = 0;
  std::size_t pairs = 0;
  while (limit == 0 || pieces.size() / 2 + 1 < limit) {
    pattern::Step step = pattern::next_match(cursor, pairs);
    if (step == pattern::Step::kError) return false;
    if (step == pattern::Step::kEnd) break;
    // A match that begins inside the previous one (\K in a lookbehind)
    // leaves an empty piece.
    std::size_t begin = std::max(piece_from, offsets[0]);
    pieces.push_back(piece_from);
    pieces.push_back(begin);
    piece_from = std::max(piece_from, offsets[1]);
  }
  pieces.push_back(piece_from);
  pieces.push_back(length);
  return true;
}

Code split(const MatchArguments& args, unsigned long limit) {
  Pieces pieces;
  std::size_t length = 0;
  if (!cut(args, limit, pieces, length)) return Code::kFailed;
  const char* subject = args.subject != nullptr ? args.subject : "";
  unsigned long count = pieces.size() / 2;
  // The stem is replaced, not updated: nothing of an earlier call stays,
  // and the interpreter's pool of the stem starts empty.
  package::drop_stem(args.name);
  package::ElementBatch stem;
  package::start_batch(stem, args.name, package::Stem::kDropped);
  package::add_element_number(stem, 0, count);
  for (unsigned long i = 1; i <= count; ++i) {
    std::size_t from = pieces[2 * i - 2];
    package::add_element(stem, i, std::string_view(subject + from, pieces[2 * i - 1] - from));
  }
  return package::drop_on_failure(args.name, package::finish_batch(stem));
}

}  // namespace

// rc = PCRESplit(stem, handle, subject [, start [, options [, limit]]])
//   "0": stem.0 = p and stem.1 .. stem.p the pieces between the matches
//   found from start on (the text before start is part of the first piece;
//   empty pieces at either end kept; groups left out); at most limit
//   pieces, the last one holding the rest; no match gives one piece.
//   "-2": library error or no memory, nothing set.  "6", "1", "5", "3" as
//   PCREExec, then "7" bad limit; "100" invalid name.
TOLMABIN_HANDLER(PCRESplit) {
  using namespace package;
  if (!accepts(Function::kSplit, argc)) return kIncorrectCall;
  MatchArguments args;
  Code refusal = read_match_arguments(argc, argv, kSplitLayout, args);
  if (refusal != Code::kOk) return reply(result, refusal);
  try {
    return reply(result, split(args, args.limit));
  } catch (...) {
    return reply(result, Code::kFailed);
  }
}
