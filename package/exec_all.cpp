// PCREExecAll: every match of a subject in one call.
#include <charconv>
#include <cstring>
#include <vector>

#include "package/frame.h"
#include "package/match_arguments.h"
#include "package/texts.h"
#include "package/variables.h"
#include "pattern/iterate.h"

namespace {

using package::Code;
using package::MatchArguments;

constexpr package::MatchLayout kExecAllLayout{0, 1, 2, 3, 4, true, 5};
constexpr std::string_view kExtraLetters = "ct";
constexpr char kCountLetter = 'c';
constexpr char kTextsLetter = 't';
constexpr ULONG kOptionsArgument = 4;
// "STEM.i": the stem, a full stop and a decimal match number.
constexpr std::size_t kPrefixSize = package::kMaxStemName + 32;

// Every match as its value count 2n followed by its 2n zero-based offsets
// (kUnset for an unset group), kept until the search is over.
using Found = std::vector<std::size_t>;

// Searches up to `limit` matches (0: all) and counts them in `count`;
// offsets go to `found` unless only counting.  False on a library error.
// Throws std::bad_alloc.
bool find_all(const MatchArguments& args, unsigned long limit, bool count_only, Found& found,
              unsigned long& count) {
  std::size_t offsets[2 * pattern::kReportedPairs];
  pattern::MatchCursor cursor = pattern::start_matches(args.target, args.subject, args.subject_length,
                                                       args.start_offset, args.options, offsets,
                                                       pattern::kReportedPairs);
  count = 0;
  if (count_only) return pattern::count_matches(cursor, limit, count) != pattern::Step::kError;
  std::size_t pairs = 0;
  while (limit == 0 || count < limit) {
    pattern::Step step = pattern::next_match(cursor, pairs);
    if (step == pattern::Step::kError) return false;
    if (step == pattern::Step::kEnd) break;
    ++count;
    if (count_only) continue;
    found.push_back(2 * pairs);
    found.insert(found.end(), offsets, offsets + 2 * pairs);
  }
  return true;
}

// Adds stem.i.0 and stem.i.1 .. stem.i.2n for every match.
void add_matches(package::ElementBatch& batch, std::string_view stem, const Found& found) noexcept {
  char prefix[kPrefixSize];
  std::memcpy(prefix, stem.data(), stem.size());
  prefix[stem.size()] = '.';
  char* number_at = prefix + stem.size() + 1;
  unsigned long match = 0;
  // Each element's name is copied in as it is added, so the prefix may
  // change between matches.
  for (std::size_t at = 0; at < found.size(); at += 1 + found[at]) {
    char* end = std::to_chars(number_at, prefix + sizeof prefix, ++match).ptr;
    package::continue_batch(batch, std::string_view(prefix, static_cast<std::size_t>(end - prefix)));
    unsigned long values = static_cast<unsigned long>(found[at]);
    package::add_element_number(batch, 0, values);
    package::add_positions(batch, 1, &found[at + 1], values);
  }
}

Code exec_all(const MatchArguments& args, unsigned long limit, bool count_only, bool texts) {
  Found found;
  unsigned long count = 0;
  if (!find_all(args, limit, count_only, found, count)) return Code::kFailed;
  package::TextLayout layout;
  if (texts) layout = package::text_layout(args.target);
  // The stem is replaced, not updated: nothing of an earlier call stays,
  // and the interpreter's pool of the stem starts empty.
  package::drop_stem(args.name);
  package::ElementBatch batch;
  package::start_batch(batch, args.name, package::Stem::kDropped);
  package::add_element_number(batch, 0, count);
  add_matches(batch, args.name, found);
  if (texts) package::add_match_texts(batch, args.name, layout, args.subject != nullptr ? args.subject : "", found);
  Code stored = package::finish_batch(batch);
  if (stored == Code::kOk && count == 0) return Code::kNoMatch;
  return package::drop_on_failure(args.name, stored);
}

}  // namespace

// rc = PCREExecAll(stem, handle, subject [, start [, options [, limit]]])
//   "0": stem.0 = k matches from start on (at most limit); stem.i.0 = 2n and
//   stem.i.1 .. stem.i.2n the positions of match i as PCREExec gives them.
//   Letter "c" besides A b e g: stem.0 alone.  Letter "t": also the texts,
//   stem.i.0.g for group g and stem.i.NAME for a named group.  "-1": no match, stem.0 = 0
//   and nothing else set.  "-2": library error or no memory, nothing set.
//   "6", "1", "5", "3" as PCREExec, then "7" bad limit; "100" invalid name.
TOLMABIN_HANDLER(PCREExecAll) {
  using namespace package;
  if (!accepts(Function::kExecAll, argc)) return kIncorrectCall;
  MatchArguments args;
  bool extra = false;
  Code refusal = read_match_arguments(argc, argv, kExecAllLayout, args, kExtraLetters, &extra);
  if (refusal != Code::kOk) return reply(result, refusal);
  std::string_view letters = argument(argc, argv, kOptionsArgument);
  bool count_only = letters.find(kCountLetter) != std::string_view::npos;
  bool texts = !count_only && letters.find(kTextsLetter) != std::string_view::npos;
  try {
    return reply(result, exec_all(args, args.limit, count_only, texts));
  } catch (...) {
    return reply(result, Code::kFailed);
  }
}
