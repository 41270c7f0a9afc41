// PCRESplit: the pieces of a subject between its matches.
#include <algorithm>
#include <vector>

#include "package/handler.h"
#include "package/variables.h"
#include "pattern/names.h"

namespace {

using package::Code;
using package::MatchArguments;

// Besides A b e g: d keeps the groups of each delimiter as pieces, n
// drops empty pieces, p gives each piece's position.
constexpr package::MatchLayout kSplitLayout{0, 1, 2, 3, 4, true, 5, "dnp", package::FileSubject::kWhole};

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
bool cut(const MatchArguments& args, const SplitLetters& letters, Pieces& pieces) {
  std::size_t groups = letters.groups ? pattern::capture_count(args.target) : 0;
  package::GroupOffsets offsets = package::offsets_for_groups(groups);
  auto add = [&](std::size_t begin, std::size_t end) {
    if (letters.drop_empty && (begin == end || begin == pattern::kUnset)) return false;
    pieces.push_back(begin);
    pieces.push_back(end);
    return true;
  };
  std::size_t piece_from = 0;
  unsigned long counted = 0;
  const char* subject = nullptr;
  std::size_t length = 0;
  bool found = package::for_each_match(
      args, offsets.values.data(), offsets.pairs, subject, length,
      [&] { return args.limit == 0 || counted + 1 < args.limit; },
      [&](const std::size_t* match, std::size_t pairs) {
        // A match that begins inside the previous one (\K in a lookbehind)
        // leaves an empty piece.
        std::size_t begin = std::max(piece_from, match[0]);
        if (add(piece_from, begin)) ++counted;
        for (std::size_t group = 1; group <= groups; ++group) {
          bool set = group < pairs && match[2 * group] != pattern::kUnset;
          add(set ? match[2 * group] : pattern::kUnset, set ? match[2 * group + 1] : pattern::kUnset);
        }
        piece_from = std::max(piece_from, match[1]);
        return true;
      });
  if (!found) return false;
  add(piece_from, length);
  return true;
}

Code split(const MatchArguments& args) {
  SplitLetters letters;
  letters.groups = args.has_letter('d');
  letters.drop_empty = args.has_letter('n');
  letters.positions = args.has_letter('p');
  Pieces pieces;
  if (!cut(args, letters, pieces)) return Code::kFailed;
  const char* subject = args.subject != nullptr ? args.subject : "";
  unsigned long count = pieces.size() / 2;
  return package::replace_stem(args.name, count, package::NoneFound::kOk, [&](package::ElementBatch& stem) {
    // stem.i.1 beside stem.i: the element names are copied as they are
    // added, so one buffer serves every piece.
    package::NumberedStem names;
    package::start_numbered(names, args.name);
    for (unsigned long i = 1; i <= count; ++i) {
      std::size_t from = pieces[2 * i - 2];
      bool set = from != pattern::kUnset;
      if (letters.positions) package::continue_batch(stem, args.name);
      package::add_element(stem, i, set ? std::string_view(subject + from, pieces[2 * i - 1] - from)
                                        : std::string_view(subject, 0));
      if (letters.positions) {
        package::continue_batch(stem, package::numbered(names, i));
        package::add_element_number(stem, 1, set ? from + 1 : 0);
      }
    }
  });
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
//   position (0 for an unset group).  F: the subject argument names the
//   file whose bytes are the subject; "10" when it cannot be read.
TOLMABIN_HANDLER(PCRESplit) {
  return package::run_matching(package::Function::kSplit, argc, argv, result, kSplitLayout, split);
}
