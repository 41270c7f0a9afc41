// PCRETally: counts by the texts of named groups, and sums of them, over
// the lines of a block, kept in a stem that later calls add to.
//
// The texts are values, never tails: Regina's variable pool refuses a
// direct name whose tail holds a byte that is no symbol character (a
// blank, "-", "/", a byte above 127), and a symbolic name cannot carry such
// a tail at all, so tally.NAME.text could not hold a path or "-".  A call
// reads the texts the stem lists (one fetch each) to find those it has
// seen before.
//
// Regina spends some 4,400 instructions on each element a function sets,
// and a REXX loop that tallies per-line elements some 10,000 a line, more
// than Python's whole job; the tally sets one element per distinct text
// instead of several per line, and leaves the program no loop over lines.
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
using package::PoolRequest;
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
bool field_text(const Field& field, const package::BlockLine& line, std::string_view& text) {
  for (std::size_t number : field.group->numbers) {
    if (number >= line.pairs) continue;
    std::size_t begin = line.offsets[2 * number];
    if (begin == pattern::kUnset) continue;
    text = line.text.substr(begin, line.offsets[2 * number + 1] - begin);
    return true;
  }
  return false;
}

struct Fields {
  std::vector<Field> counted;
  std::vector<Field> summed;
};

// Counts and sums one selected line as it is found.  The texts kept are
// views into the block, which outlives the call.
void tally_line(void* context, const package::BlockLine& line) {
  Fields& fields = *static_cast<Fields*>(context);
  std::string_view text;
  for (Field& field : fields.counted) {
    if (!field_text(field, line, text)) continue;
    auto [found, added] = field.index.try_emplace(text, field.keys.size());
    if (added) {
      field.keys.push_back(text);
      field.counts.push_back(0);
    }
    ++field.counts[found->second];
  }
  for (Field& field : fields.summed) {
    if (field_text(field, line, text) && is_digits(text)) add_to_sum(field, text);
  }
}

PoolRequest fetch(std::string name) {
  PoolRequest request;
  request.name = std::move(name);
  request.fetch = true;
  return request;
}

PoolRequest set(std::string name, std::string value) {
  PoolRequest request;
  request.name = std::move(name);
  request.value = std::move(value);
  return request;
}

// An element fetched as a count or a sum: unset is 0; false for a value
// that is no whole number.
bool old_number(const PoolRequest& request, std::string& number) {
  number = request.unset ? "0" : whole_number(request.value);
  return !number.empty();
}

// What the stem holds of one counted field: its texts by index.
struct Held {
  std::unordered_map<std::string, std::size_t> index;  // text -> j, one-based
  std::size_t known = 0;
};

// The stem's elements before this call are fetched first (the default
// value, tally.0, each counted field's tally.NAME.0 and texts, the counts
// of the texts this call saw, each sum): "9" when one of them holds no
// whole number, a listed text is unset, or the stem has a default value,
// with nothing set.  Then the new values are set in one request.
Code store_tally(std::string_view name, const package::BlockLines& lines, std::vector<Field>& counted,
                 std::vector<Field>& summed) {
  if (!package::names_readable_stem(name)) return Code::kBadElementName;
  std::string stem = std::string(name) + ".";
  std::vector<PoolRequest> heads;
  heads.push_back(fetch(stem));        // a default value: no tally
  heads.push_back(fetch(stem + "0"));  // the lines counted so far
  for (const Field& field : counted) heads.push_back(fetch(stem + field.group->tail + ".0"));
  for (const Field& field : summed) heads.push_back(fetch(stem + field.group->tail));
  Code fetched = package::run_requests(heads);
  if (fetched != Code::kOk) return fetched;
  std::string number;
  if (!heads[0].unset || !old_number(heads[1], number)) return Code::kBadRecords;
  std::vector<PoolRequest> after;
  after.push_back(set(stem + "0", add_decimal(number, std::to_string(lines.count))));
  after.push_back(set(stem + "0.1", std::to_string(lines.lines_read)));
  after.push_back(set(stem + "0.2", std::to_string(lines.next_offset + 1)));
  for (std::size_t s = 0; s < summed.size(); ++s) {
    const PoolRequest& old = heads[2 + counted.size() + s];
    if (!old_number(old, number)) return Code::kBadRecords;
    after.push_back(set(old.name, add_decimal(number, sum_text(summed[s]))));
  }
  for (std::size_t c = 0; c < counted.size(); ++c) {
    const Field& field = counted[c];
    std::string base = stem + field.group->tail + ".";
    if (!old_number(heads[2 + c], number) || number.size() > kWordDigits) return Code::kBadRecords;
    Held held;
    held.known = std::stoul(number);
    // The texts the stem lists, then the counts of those this call saw.
    std::vector<PoolRequest> texts;
    for (std::size_t j = 1; j <= held.known; ++j) texts.push_back(fetch(base + std::to_string(j) + ".1"));
    if ((fetched = package::run_requests(texts)) != Code::kOk) return fetched;
    for (std::size_t j = 0; j < texts.size(); ++j) {
      if (texts[j].unset) return Code::kBadRecords;
      held.index.try_emplace(std::move(texts[j].value), j + 1);
    }
    std::vector<PoolRequest> counts;
    std::vector<std::size_t> at(field.keys.size(), 0);
    for (std::size_t k = 0; k < field.keys.size(); ++k) {
      auto found = held.index.find(std::string(field.keys[k]));
      if (found == held.index.end()) continue;
      at[k] = found->second;
      counts.push_back(fetch(base + std::to_string(found->second) + ".2"));
    }
    if ((fetched = package::run_requests(counts)) != Code::kOk) return fetched;
    std::size_t next_count = 0;
    for (std::size_t k = 0; k < field.keys.size(); ++k) {
      std::string old = "0";
      if (at[k] == 0) {
        // A text the stem does not list joins the list at its end.
        at[k] = ++held.known;
        after.push_back(set(base + std::to_string(at[k]) + ".1", std::string(field.keys[k])));
      } else if (!old_number(counts[next_count++], old)) {
        return Code::kBadRecords;
      }
      after.push_back(set(base + std::to_string(at[k]) + ".2", add_decimal(old, std::to_string(field.counts[k]))));
    }
    after.push_back(set(base + "0", std::to_string(held.known)));
  }
  return package::drop_on_failure(name, package::run_requests(after));
}

Code tally(const MatchArguments& args, std::string_view counted_names, std::string_view summed_names) {
  package::TextLayout layout = package::text_layout(args.target);
  Fields fields;
  if (!read_fields(summed_names, layout, fields.summed) || !read_fields(counted_names, layout, fields.counted)) {
    return Code::kBadReference;
  }
  if (counted_names.find_first_not_of(' ') == std::string_view::npos) {
    // Omitted or empty: every named group not summed.
    for (const package::NamedGroup& named : layout.names) {
      auto same = [&](const Field& f) { return f.group == &named; };
      if (std::none_of(fields.summed.begin(), fields.summed.end(), same)) {
        fields.counted.emplace_back();
        fields.counted.back().group = &named;
      }
    }
  }
  std::string letters;
  for (char c : args.letters) {
    if (kTallyLayout.letters.find(c) != std::string_view::npos) letters.push_back(c);
  }
  package::BlockLines lines;
  if (!package::select_block_lines(args, letters, tally_line, &fields, lines)) return Code::kFailed;
  return store_tally(args.name, lines, fields.counted, fields.summed);
}

}  // namespace

// rc = PCRETally(tally, handle, block [, start [, options [, limit [, counted [, summed]]]]])
//   The lines of the block that match (read as PCREGrepBlock reads them,
//   letters p n r besides A b e g), added to the tally in the stem:
//   tally.0 the lines counted; per counted group NAME, tally.NAME.0 the
//   number of distinct texts, tally.NAME.j.1 the j-th in the order first
//   seen and tally.NAME.j.2 how many lines had it; per summed group
//   tally.NAME the sum of its texts that are whole numbers; tally.0.1 and
//   tally.0.2 this call's lines read and next position.  counted, summed:
//   group names (omitted counted: every named group not summed).  "0";
//   "8" a name the pattern lacks; "9" an element of the stem no whole
//   number, a listed text unset, or a default value (nothing set); "-2"
//   library error or no memory (the stem dropped if setting failed); "6",
//   "1", "5", "3", "7" as PCREGrepBlock; "100" a refused name.
TOLMABIN_HANDLER(PCRETally) {
  using namespace package;
  return run_matching(Function::kTally, argc, argv, result, kTallyLayout, [&](const MatchArguments& args) {
    return tally(args, argument(argc, argv, kCountedArgument), argument(argc, argv, kSummedArgument));
  });
}
