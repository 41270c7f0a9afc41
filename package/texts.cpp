// PCREMatch, and the texts of matches that it and PCREExecAll t set.
#include "package/texts.h"

#include <algorithm>

#include "package/handler.h"
#include "package/variables.h"
#include "pattern/match.h"
#include "pattern/names.h"

namespace package {
namespace {

// The texts stem of a match: the element stem, a full stop and 0.
constexpr std::string_view kTextsTail = ".0";
constexpr std::string_view kEmpty = "";

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view group_text(const char* subject, const std::size_t* offsets, std::size_t pairs, std::size_t group) {
  // Never a null pointer: the interpreter reads that as no value at all.
  if (group >= pairs || offsets[2 * group] == pattern::kUnset) return kEmpty;
  return std::string_view(subject + offsets[2 * group], offsets[2 * group + 1] - offsets[2 * group]);
}

}  // namespace

TextLayout text_layout(const pattern::Target& target) {
  TextLayout layout;
  layout.groups = std::min(pattern::capture_count(target), pattern::kReportedPairs - 1);
  for (const pattern::GroupName& entry : pattern::group_names(target)) {
    std::string tail;
    for (char c : entry.name) tail += upper(c);
    NamedGroup* named = nullptr;
    for (NamedGroup& seen : layout.names) {
      if (seen.tail == tail) named = &seen;
    }
    if (named == nullptr) {
      layout.names.push_back({std::move(tail), {}});
      named = &layout.names.back();
    }
    named->numbers.push_back(static_cast<std::size_t>(entry.number));
  }
  return layout;
}

void add_texts(ElementBatch& batch, std::string_view element, const TextLayout& layout, const char* subject,
               const std::size_t* offsets, std::size_t pairs) noexcept {
  char texts[kMaxBatchStem + 1];
  if (element.size() + kTextsTail.size() > kMaxBatchStem) {
    // continue_batch refuses it and notes the refusal.
    continue_batch(batch, std::string_view(element.data(), kMaxBatchStem + 1));
    return;
  }
  element.copy(texts, element.size());
  kTextsTail.copy(texts + element.size(), kTextsTail.size());
  continue_batch(batch, std::string_view(texts, element.size() + kTextsTail.size()));
  for (std::size_t g = 0; g <= layout.groups; ++g) add_element(batch, g, group_text(subject, offsets, pairs, g));
  add_named_texts(batch, element, layout, subject, offsets, pairs);
}

void add_named_texts(ElementBatch& batch, std::string_view element, const TextLayout& layout, const char* subject,
                     const std::size_t* offsets, std::size_t pairs) noexcept {
  if (layout.names.empty()) return;
  continue_batch(batch, element);
  for (const NamedGroup& named : layout.names) {
    std::string_view text = kEmpty;
    for (std::size_t number : named.numbers) {
      if (number < pairs && offsets[2 * number] != pattern::kUnset) {
        text = group_text(subject, offsets, pairs, number);
        break;
      }
    }
    add_tail_element(batch, named.tail, text, layout.names.size());
  }
}

void add_match_texts(ElementBatch& batch, std::string_view stem, const TextLayout& layout, const char* subject,
                     const std::vector<std::size_t>& found, bool named_only) noexcept {
  NumberedStem names;
  start_numbered(names, stem);
  unsigned long match = 0;
  for (std::size_t at = 0; at < found.size(); at += 1 + found[at]) {
    std::string_view element = numbered(names, ++match);
    if (named_only) {
      add_named_texts(batch, element, layout, subject, found.data() + at + 1, found[at] / 2);
    } else {
      add_texts(batch, element, layout, subject, found.data() + at + 1, found[at] / 2);
    }
  }
}

}  // namespace package

// rc = PCREMatch(stem, handle, subject [, start [, options]])
//   As PCREExec, and on "0" also the texts: stem.0.g for each group g of
//   the pattern (stem.0.0 the whole match, "" for an unset group) and
//   stem.NAME for each named group.  The stem is replaced: "-1" (no match
//   or a library error, as PCREExec) leaves stem.0 = 0 alone.  "-2": no
//   memory (the stem dropped if setting had begun).
TOLMABIN_HANDLER(PCREMatch) {
  using namespace package;
  return run_one_match(Function::kMatch, argc, argv, result,
                       [](const MatchArguments& args, const std::size_t* offsets, pattern::MatchOutcome outcome) {
    bool matched = outcome.status == pattern::MatchStatus::kMatch;
    TextLayout layout;
    if (matched) layout = text_layout(args.target);
    // The stem is replaced, not updated, as by every extension: a shorter
    // match leaves no text of a longer one, and "-1" leaves stem.0 = 0 alone.
    unsigned long values = matched ? 2ul * outcome.pairs : 0;
    return replace_stem(args.name, values, NoneFound::kNoMatch, [&](ElementBatch& batch) {
      if (!matched) return;
      add_positions(batch, 1, offsets, values);
      add_texts(batch, args.name, layout, args.subject, offsets, outcome.pairs);
    });
  });
}
