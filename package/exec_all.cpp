// PCREExecAll: every match of a subject in one call.
#include <charconv>
#include <cstring>
#include <vector>

#include "package/frame.h"
#include "package/match_arguments.h"
#include "package/variables.h"
#include "pattern/iterate.h"

namespace {

using package::MatchArguments;

constexpr package::MatchLayout kExecAllLayout{0, 1, 2, 3, 4, true, 5};
constexpr std::string_view kCountLetter = "c";
// "STEM.i": the stem, a full stop and a decimal match number.
constexpr std::size_t kPrefixSize = package::kMaxStemName + 32;

// Every match as its value count 2n followed by its 2n zero-based offsets
// (-1 for an unset group), kept until the search is over.
using Found = std::vector<int>;

// Searches up to `limit` matches (0: all) and counts them in `count`;
// offsets go to `found` unless only counting.  False on a library error.
// Throws std::bad_alloc.
bool find_all(const MatchArguments& args, unsigned long limit, bool count_only, Found& found,
              unsigned long& count) {
  int ovector[pattern::kOffsetVectorSize];
  pattern::MatchCursor cursor = pattern::start_matches(args.target, args.subject, args.subject_length,
                                                       args.start_offset, args.options, ovector,
                                                       pattern::kOffsetVectorSize);
  count = 0;
  int pairs = 0;
  while (limit == 0 || count < limit) {
    pattern::Step step = pattern::next_match(cursor, pairs);
    if (step == pattern::Step::kError) return false;
    if (step == pattern::Step::kEnd) break;
    ++count;
    if (count_only) continue;
    found.push_back(2 * pairs);
    found.insert(found.end(), ovector, ovector + 2 * pairs);
  }
  return true;
}

// Sets stem.i.0 and stem.i.1 .. stem.i.2n for every match; "0" or "100".
std::string_view store(std::string_view stem, const Found& found) noexcept {
  char prefix[kPrefixSize];
  std::memcpy(prefix, stem.data(), stem.size());
  prefix[stem.size()] = '.';
  char* number_at = prefix + stem.size() + 1;
  unsigned long match = 0;
  for (std::size_t at = 0; at < found.size(); at += 1 + found[at]) {
    char* end = std::to_chars(number_at, prefix + sizeof prefix, ++match).ptr;
    std::string_view element(prefix, static_cast<std::size_t>(end - prefix));
    unsigned long values = static_cast<unsigned long>(found[at]);
    package::StemWriter writer;
    package::start_stem(writer, element);
    if (!package::set_element_number(writer, 0, values)) return "100";
    for (unsigned long j = 1; j <= values; ++j) {
      int offset = found[at + j];
      unsigned long position = offset < 0 ? 0 : static_cast<unsigned long>(offset) + 1;
      if (!package::set_element_number(writer, j, position)) return "100";
    }
  }
  return "0";
}

std::string_view exec_all(const MatchArguments& args, unsigned long limit, bool count_only) {
  Found found;
  unsigned long count = 0;
  if (!find_all(args, limit, count_only, found, count)) return "-2";
  if (!package::set_stem_number(args.name, 0, count)) return "100";
  if (count == 0) return "-1";
  return store(args.name, found);
}

}  // namespace

// rc = PCREExecAll(stem, handle, subject [, start [, options [, limit]]])
//   "0": stem.0 = k matches from start on (at most limit); stem.i.0 = 2n and
//   stem.i.1 .. stem.i.2n the positions of match i as PCREExec gives them.
//   Letter "c" besides A b e g: stem.0 alone.  "-1": no match, stem.0 = 0
//   and nothing else set.  "-2": library error or no memory, nothing set.
//   "6", "1", "5", "3" as PCREExec, then "7" bad limit; "100" invalid name.
TOLMABIN_HANDLER(PCREExecAll) {
  using namespace package;
  if (!accepts(Function::kExecAll, argc)) return kIncorrectCall;
  MatchArguments args;
  bool count_only = false;
  std::string_view refusal = read_match_arguments(argc, argv, kExecAllLayout, args, kCountLetter, &count_only);
  if (!refusal.empty()) return reply(result, refusal);
  try {
    return reply(result, exec_all(args, args.limit, count_only));
  } catch (...) {
    return reply(result, "-2");
  }
}
