// PCRETally: counts by the texts of named groups, and sums of them, over
// the lines of a block, kept in a stem that later calls add to.
//
// Setting an element costs Regina some 0.25 microseconds and a REXX
// statement about half that, so a per-line result that the program then
// tallies in a loop costs more than Python's whole job; the tally sets one
// element per distinct text instead of several per line, and leaves the
// program no loop over lines at all.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "package/grep.h"
#include "package/handler.h"
#include "package/texts.h"
#include "package/variables.h"

namespace {

using package::Code;
using package::DirectRequest;
using package::MatchArguments;

// PCREGrepBlock's line letters: p, n and r read lines as it reads them.
constexpr package::MatchLayout kTallyLayout{0, 1, 2, 3, 4, true, 5, "pnr"};
constexpr ULONG kCountedArgument = 6;
constexpr ULONG kSummedArgument = 7;

// Numbers below this are added in one word; a sum flushes into its decimal
// text before it would pass it.
constexpr std::uint64_t kWordLimit = 1000000000000000000ull;  // 10^18
constexpr std::size_t kWordDigits = 18;

// One group name of the tally, with the groups it stands for.
struct Field {
  const package::NamedGroup* group;
  // Counted: each distinct text in the order first seen, with its count.
  std::vector<std::string_view> keys;
  std::vector<unsigned long> counts;
  std::unordered_map<std::string_view, std::size_t> index;
  // Summed: the sum so far, as decimal text and a word not yet added to it.
  std::string total = "0";
  std::uint64_t word = 0;
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

bool is_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number of 0 or more as a REXX program may have left it: digits,
// blanks around them allowed; "" for anything else.
std::string whole_number(std::string_view text) {
  std::size_t from = text.find_first_not_of(' ');
  if (from == std::string_view::npos) return "";
  std::string_view digits = text.substr(from, text.find_last_not_of(' ') + 1 - from);
  if (!is_digits(digits)) return "";
  std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  return std::string(digits.substr(lead));
}

// a + b, both decimal digit texts without leading zeros (b may have them).
std::string add_decimal(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(std::max(a.size(), b.size()) + 1);
  int carry = 0;
  for (std::size_t i = 0; i < a.size() || i < b.size() || carry != 0; ++i) {
    int digit = carry;
    if (i < a.size()) digit += a[a.size() - 1 - i] - '0';
    if (i < b.size()) digit += b[b.size() - 1 - i] - '0';
    out.push_back(static_cast<char>('0' + digit % 10));
    carry = digit / 10;
  }
  while (out.size() > 1 && out.back() == '0') out.pop_back();
  std::reverse(out.begin(), out.end());
  return out;
}

void add_to_sum(Field& field, std::string_view digits) {
  if (digits.size() > kWordDigits) {
    field.total = add_decimal(field.total, digits);
    return;
  }
  std::uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  if (field.word >= kWordLimit - value) {
    field.total = add_decimal(field.total, std::to_string(field.word));
    field.word = 0;
  }
  field.word += value;
}

std::string sum_text(const Field& field) { return add_decimal(field.total, std::to_string(field.word)); }

// The fields a names argument gives: blank-separated group names in any
// case, each once.  False for a name the pattern lacks.
bool read_fields(std::string_view text, const package::TextLayout& layout, std::vector<Field>& fields) {
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
    std::size_t end = std::min(text.find(' ', at), text.size());
    std::string tail = upper_text(text.substr(at, end - at));
    at = end;
    const package::NamedGroup* group = nullptr;
    for (const package::NamedGroup& named : layout.names) {
      if (named.tail == tail) group = &named;
    }
    if (group == nullptr) return false;
    bool seen = std::any_of(fields.begin(), fields.end(), [&](const Field& f) { return f.group == group; });
    if (!seen) {
      fields.emplace_back();
      fields.back().group = group;
    }
  }
  return true;
}

// The text of a field in one line's match: the first of its groups that is
// set; false when none is.
bool field_text(const Field& field, const package::BlockLine& line, const std::vector<std::size_t>& offsets,
                std::string_view& text) {
  for (std::size_t number : field.group->numbers) {
    if (number >= line.pairs) continue;
    std::size_t begin = offsets[line.offsets_from + 2 * number];
    if (begin == pattern::kUnset) continue;
    text = line.text.substr(begin, offsets[line.offsets_from + 2 * number + 1] - begin);
    return true;
  }
  return false;
}

void tally_lines(const package::BlockLines& lines, std::vector<Field>& counted, std::vector<Field>& summed) {
  for (const package::BlockLine& line : lines.lines) {
    std::string_view text;
    for (Field& field : counted) {
      if (!field_text(field, line, lines.offsets, text)) continue;
      auto [found, added] = field.index.try_emplace(text, field.keys.size());
      if (added) {
        field.keys.push_back(text);
        field.counts.push_back(0);
      }
      ++field.counts[found->second];
    }
    for (Field& field : summed) {
      if (field_text(field, line, lines.offsets, text) && is_digits(text)) add_to_sum(field, text);
    }
  }
}

DirectRequest fetch(std::string name) {
  DirectRequest request;
  request.name = std::move(name);
  request.fetch = true;
  return request;
}

DirectRequest set(std::string name, std::string value) {
  DirectRequest request;
  request.name = std::move(name);
  request.value = std::move(value);
  return request;
}

// The stem's elements before this call, fetched in one request: "9" when
// one of them holds no whole number or the stem has a default value, with
// nothing set.  Then the new values, set in one request.
Code store_tally(std::string_view name, const package::BlockLines& lines, std::vector<Field>& counted,
                 std::vector<Field>& summed) {
  if (!package::names_readable_stem(name)) return Code::kBadElementName;
  std::string stem = upper_text(name) + ".";
  std::vector<DirectRequest> before;
  before.push_back(fetch(stem));        // a default value: no tally
  before.push_back(fetch(stem + "0"));  // the lines counted so far
  for (const Field& field : counted) {
    before.push_back(fetch(stem + "0." + field.group->tail));
    for (std::string_view key : field.keys) before.push_back(fetch(stem + field.group->tail + "." + std::string(key)));
  }
  for (const Field& field : summed) before.push_back(fetch(stem + field.group->tail));
  Code fetched = package::run_direct(before);
  if (fetched != Code::kOk) return fetched;
  // Every fetched element is unset or a whole number (texts of keys aside).
  auto old_number = [](const DirectRequest& request, std::string& number) {
    number = request.unset ? "0" : whole_number(request.value);
    return !number.empty();
  };
  if (!before[0].unset) return Code::kBadRecords;
  std::string number;
  if (!old_number(before[1], number)) return Code::kBadRecords;
  std::vector<DirectRequest> after;
  after.push_back(set(stem + "0", add_decimal(number, std::to_string(lines.count))));
  after.push_back(set(stem + "0.1", std::to_string(lines.lines_read)));
  after.push_back(set(stem + "0.2", std::to_string(lines.next_offset + 1)));
  std::size_t at = 2;
  for (const Field& field : counted) {
    std::string listed;
    if (!old_number(before[at++], listed)) return Code::kBadRecords;
    if (listed.size() > kWordDigits) return Code::kBadRecords;
    unsigned long known = std::stoul(listed);
    std::string list = stem + "0." + field.group->tail + ".";
    for (std::size_t k = 0; k < field.keys.size(); ++k) {
      const DirectRequest& old = before[at++];
      std::string count;
      if (!old_number(old, count)) return Code::kBadRecords;
      after.push_back(set(old.name, add_decimal(count, std::to_string(field.counts[k]))));
      // A text the stem has no count of is new: it joins the list.
      if (old.unset) after.push_back(set(list + std::to_string(++known), std::string(field.keys[k])));
    }
    after.push_back(set(stem + "0." + field.group->tail, std::to_string(known)));
  }
  for (const Field& field : summed) {
    const DirectRequest& old = before[at++];
    std::string sum;
    if (!old_number(old, sum)) return Code::kBadRecords;
    after.push_back(set(old.name, add_decimal(sum, sum_text(field))));
  }
  return package::drop_on_failure(name, package::run_direct(after));
}

Code tally(const MatchArguments& args, std::string_view counted_names, std::string_view summed_names) {
  package::TextLayout layout = package::text_layout(args.target);
  std::vector<Field> counted;
  std::vector<Field> summed;
  if (!read_fields(summed_names, layout, summed) || !read_fields(counted_names, layout, counted)) {
    return Code::kBadReference;
  }
  if (counted_names.find_first_not_of(' ') == std::string_view::npos) {
    // Omitted or empty: every named group not summed.
    for (const package::NamedGroup& named : layout.names) {
      if (std::none_of(summed.begin(), summed.end(), [&](const Field& f) { return f.group == &named; })) {
        counted.emplace_back();
        counted.back().group = &named;
      }
    }
  }
  std::string letters;
  for (char c : args.letters) {
    if (kTallyLayout.letters.find(c) != std::string_view::npos) letters.push_back(c);
  }
  package::BlockLines lines;
  if (!package::select_block_lines(args, letters, lines)) return Code::kFailed;
  tally_lines(lines, counted, summed);
  return store_tally(args.name, lines, counted, summed);
}

}  // namespace

// rc = PCRETally(tally, handle, block [, start [, options [, limit [, counted [, summed]]]]])
//   The lines of the block that match (read as PCREGrepBlock reads them,
//   letters p n r besides A b e g), added to the tally in the stem:
//   tally.0 the lines counted, tally.NAME.text how many had that text in
//   group NAME, tally.0.NAME the number of distinct texts and
//   tally.0.NAME.j the j-th in the order first seen, tally.NAME the sum of
//   a summed group's texts that are whole numbers; tally.0.1 and tally.0.2
//   this call's lines read and next position.  counted, summed: group
//   names (omitted counted: every named group not summed).  Names are
//   direct: taken as written, upper-cased.  "0"; "8" a name the pattern
//   lacks; "9" an element of the stem no whole number, or a default value;
//   "-2" library error or no memory (tally dropped if setting failed);
//   "6", "1", "5", "3", "7" as PCREGrepBlock; "100" a refused name.
TOLMABIN_HANDLER(PCRETally) {
  using namespace package;
  return run_matching(Function::kTally, argc, argv, result, kTallyLayout, [&](const MatchArguments& args) {
    return tally(args, argument(argc, argv, kCountedArgument), argument(argc, argv, kSummedArgument));
  });
}
