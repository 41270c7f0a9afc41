// PCRESplit: the pieces of a subject between its matches.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "package/frame.h"
#include "package/match_arguments.h"
#include "package/variables.h"
#include "pattern/iterate.h"
#include "pattern/names.h"

namespace {

using package::Code;
using package::MatchArguments;

constexpr package::MatchLayout kSplitLayout{0, 1, 2, 3, 4, true, 5};

// Besides A b e g: d keeps the groups of each delimiter as pieces, n
// drops empty pieces, p gives each piece's position.
constexpr std::string_view kSplitLetters = "dnp";
constexpr ULONG kOptionsArgument = 4;

struct SplitLetters {
  bool groups = false;
  bool drop_empty = false;
  bool positions = false;
};

// Begin and end offset of each piece; kUnset twice for a group that took
// no part in its match.
using Pieces = std::vector<std::size_t>;

// Cuts the subject at its matches, at most limit pieces between them
// (limit 0: all), the last holding the rest; a dropped piece does not
// count, nor does a group's.  False on a library error.  Throws
// std::bad_alloc.
bool cut(const MatchArguments& args, unsigned long limit, const SplitLetters& letters, Pieces& pieces,
         std::size_t& length) {
  std::size_t groups = letters.groups ? pattern::capture_count(args.target) : 0;
  std::size_t pair_capacity = std::max(groups + 1, pattern::kReportedPairs);
  std::vector<std::size_t> offsets(2 * pair_capacity);
  pattern::MatchCursor cursor = pattern::start_matches(args.target, args.subject, args.subject_length,
                                                       args.start_offset, args.options, offsets.data(),
                                                       pair_capacity);
  length = cursor.length;
  auto add = [&](std::size_t begin, std::size_t end) {
    if (letters.drop_empty && (begin == end || begin == pattern::kUnset)) return false;
    pieces.push_back(begin);
    pieces.push_back(end);
    return true;
  };
  std::size_t piece_from = 0;
  std::size_t pairs = 0;
  unsigned long counted = 0;
  while (limit == 0 || counted + 1 < limit) {
    pattern::Step step = pattern::next_match(cursor, pairs);
    if (step == pattern::Step::kError) return false;
    if (step == pattern::Step::kEnd) break;
    // A match that begins inside the previous one (\K in a lookbehind)
    // leaves an empty piece.
    std::size_t begin = std::max(piece_from, offsets[0]);
    if (add(piece_from, begin)) ++counted;
    for (std::size_t group = 1; group <= groups; ++group) {
      bool set = group < pairs && offsets[2 * group] != pattern::kUnset;
      add(set ? offsets[2 * group] : pattern::kUnset, set ? offsets[2 * group + 1] : pattern::kUnset);
    }
    piece_from = std::max(piece_from, offsets[1]);
  }
  add(piece_from, length);
  return true;
}

Code split(const MatchArguments& args, unsigned long limit, const SplitLetters& letters) {
  Pieces pieces;
  std::size_t length = 0;
  if (!cut(args, limit, letters, pieces, length)) return Code::kFailed;
  const char* subject = args.subject != nullptr ? args.subject : "";
  unsigned long count = pieces.size() / 2;
  // The stem is replaced, not updated: nothing of an earlier call stays,
  // and the interpreter's pool of the stem starts empty.
  package::drop_stem(args.name);
  package::ElementBatch stem;
  package::start_batch(stem, args.name, package::Stem::kDropped);
  package::add_element_number(stem, 0, count);
  // stem.i.1 beside stem.i: the element names are copied as they are
  // added, so one buffer serves every piece.
  char prefix[package::kMaxBatchStem + 24];
  std::size_t name_length = std::min(args.name.size(), package::kMaxBatchStem);
  std::memcpy(prefix, args.name.data(), name_length);
  prefix[name_length] = '.';
  for (unsigned long i = 1; i <= count; ++i) {
    std::size_t from = pieces[2 * i - 2];
    bool set = from != pattern::kUnset;
    if (letters.positions) package::continue_batch(stem, args.name);
    package::add_element(stem, i, set ? std::string_view(subject + from, pieces[2 * i - 1] - from)
                                      : std::string_view(subject, 0));
    if (letters.positions) {
      char* end = std::to_chars(prefix + name_length + 1, prefix + sizeof prefix, i).ptr;
      package::continue_batch(stem, std::string_view(prefix, static_cast<std::size_t>(end - prefix)));
      package::add_element_number(stem, 1, set ? from + 1 : 0);
    }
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
//   PCREExec, then "7" bad limit; "100" invalid name.  Letters besides
//   A b e g: d, the groups of each delimiter follow the piece before it
//   as pieces of their own, an unset group as an empty one; n, empty
//   pieces (unset groups among them) are left out and do not count
//   toward the limit, nor do groups; p, stem.i.1 is piece i's one-based
//   position (0 for an unset group).
TOLMABIN_HANDLER(PCRESplit) {
  using namespace package;
  if (!accepts(Function::kSplit, argc)) return kIncorrectCall;
  MatchArguments args;
  Code refusal = read_match_arguments(argc, argv, kSplitLayout, args, kSplitLetters);
  if (refusal != Code::kOk) return reply(result, refusal);
  std::string_view options = argument(argc, argv, kOptionsArgument);
  SplitLetters letters;
  letters.groups = options.find('d') != std::string_view::npos;
  letters.drop_empty = options.find('n') != std::string_view::npos;
  letters.positions = options.find('p') != std::string_view::npos;
  try {
    return reply(result, split(args, args.limit, letters));
  } catch (...) {
    return reply(result, Code::kFailed);
  }
}
