// PCREExecAll: every match of a subject in one call.
#include <vector>

#include "package/handler.h"
#include "package/texts.h"
#include "package/variables.h"

namespace {

using package::Code;
using package::MatchArguments;

constexpr package::MatchLayout kExecAllLayout{0, 1, 2, 3, 4, true, 5, "ctN", package::FileSubject::kWhole};
constexpr char kCountLetter = 'c';
constexpr char kTextsLetter = 't';
constexpr char kNamedLetter = 'N';

// Every match as its value count 2n followed by its 2n zero-based offsets
// (kUnset for an unset group), kept until the search is over.
using Found = std::vector<std::size_t>;

// Searches up to the limit of matches and counts them in `count`; offsets
// go to `found` unless only counting.  False on a library error.  Throws
// std::bad_alloc.
bool find_all(const MatchArguments& args, bool count_only, Found& found, unsigned long& count) {
  count = 0;
  std::size_t offsets[2 * pattern::kReportedPairs];
  if (count_only) {
    pattern::MatchCursor cursor = pattern::start_matches(args.target, args.subject, args.subject_length,
                                                         args.start_offset, args.options, offsets,
                                                         pattern::kReportedPairs);
    return pattern::count_matches(cursor, args.limit, count) != pattern::Step::kError;
  }
  const char* subject = nullptr;
  std::size_t length = 0;
  return package::for_each_match(
      args, offsets, pattern::kReportedPairs, subject, length,
      [&] { return args.limit == 0 || count < args.limit; },
      [&](const std::size_t* match, std::size_t pairs) {
        ++count;
        found.push_back(2 * pairs);
        found.insert(found.end(), match, match + 2 * pairs);
        return true;
      });
}

// Adds stem.i.0 and stem.i.1 .. stem.i.2n for every match.
void add_matches(package::ElementBatch& batch, std::string_view stem, const Found& found) noexcept {
  package::NumberedStem names;
  package::start_numbered(names, stem);
  unsigned long match = 0;
  for (std::size_t at = 0; at < found.size(); at += 1 + found[at]) {
    package::continue_batch(batch, package::numbered(names, ++match));
    unsigned long values = static_cast<unsigned long>(found[at]);
    package::add_element_number(batch, 0, values);
    package::add_positions(batch, 1, &found[at + 1], values);
  }
}

Code exec_all(const MatchArguments& args) {
  bool count_only = args.has_letter(kCountLetter);
  // N: the named texts alone, no positions; over t, under c.
  bool named_only = !count_only && args.has_letter(kNamedLetter);
  bool texts = !count_only && (named_only || args.has_letter(kTextsLetter));
  Found found;
  unsigned long count = 0;
  if (!find_all(args, count_only, found, count)) return Code::kFailed;
  package::TextLayout layout;
  if (texts) layout = package::text_layout(args.target);
  return package::replace_stem(args.name, count, package::NoneFound::kNoMatch, [&](package::ElementBatch& batch) {
    if (!named_only) add_matches(batch, args.name, found);
    if (texts) {
      package::add_match_texts(batch, args.name, layout, args.subject != nullptr ? args.subject : "", found,
                               named_only);
    }
  });
}

}  // namespace

// rc = PCREExecAll(stem, handle, subject [, start [, options [, limit]]])
//   "0": stem.0 = k matches from start on (at most limit); stem.i.0 = 2n and
//   stem.i.1 .. stem.i.2n the positions of match i as PCREExec gives them.
//   Letter "c" besides A b e g: stem.0 alone.  Letter "t": also the texts,
//   stem.i.0.g for group g and stem.i.NAME for a named group.  Letter "N":
//   stem.i.NAME alone, no positions (over t, under c).  "-1": no match, stem.0 = 0
//   and nothing else set.  "-2": library error or no memory, nothing set.
//   "6", "1", "5", "3" as PCREExec, then "7" bad limit; "100" invalid name.
//   Letter F: the subject argument names the file whose bytes are the
//   subject (positions in the file); "10" when it cannot be read.
TOLMABIN_HANDLER(PCREExecAll) {
  return package::run_matching(package::Function::kExecAll, argc, argv, result, kExecAllLayout, exec_all);
}
