#include "pattern/replace.h"

#include "pattern/names.h"

namespace pattern {
namespace {

// Beyond any group number the library allows; larger numbers are refused
// without overflowing.
constexpr long kGroupNumberCap = 1L << 20;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_name_character(char c) {
  return is_digit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads digits from `at`; returns where they end.
std::size_t read_number(std::string_view text, std::size_t at, long& number) {
  number = 0;
  for (; at < text.size() && is_digit(text[at]); ++at) {
    if (number < kGroupNumberCap) number = number * 10 + (text[at] - '0');
  }
  return at;
}

struct Reference {
  std::size_t end = 0;     // first character after it
  long number = -1;        // a numbered reference
  std::string_view name;   // or a named one
};

// The reference after the $ at `dollar`, if one is written there.
bool read_reference(std::string_view text, std::size_t dollar, Reference& ref) {
  std::size_t at = dollar + 1;
  if (at < text.size() && is_digit(text[at])) {
    ref.end = read_number(text, at, ref.number);
    return true;
  }
  if (at >= text.size() || text[at] != '{') return false;
  std::size_t inner = at + 1;
  std::size_t close = inner;
  while (close < text.size() && is_name_character(text[close])) ++close;
  if (close == inner || close >= text.size() || text[close] != '}') return false;
  if (is_digit(text[inner])) {
    if (read_number(text, inner, ref.number) != close) return false;  // 1a: neither
  } else {
    ref.name = text.substr(inner, close - inner);
  }
  ref.end = close + 1;
  return true;
}

}  // namespace

bool parse_replacement(std::string_view text, const Target& target, Replacement& out) {
  const int groups = capture_count(target);
  const std::vector<GroupName> names = group_names(target);
  std::size_t literal_from = 0;
  std::size_t at = 0;
  while ((at = text.find('$', at)) != std::string_view::npos) {
    if (at + 1 < text.size() && text[at + 1] == '$') {
      // The first dollar ends a literal, the second is skipped.
      out.pieces.push_back({text.substr(literal_from, at + 1 - literal_from), out.groups.size(), 0});
      literal_from = at += 2;
      continue;
    }
    Reference ref;
    if (!read_reference(text, at, ref)) {
      ++at;
      continue;
    }
    std::size_t first = out.groups.size();
    if (ref.name.empty()) {
      if (ref.number > groups) return false;
      out.groups.push_back(static_cast<int>(ref.number));
    } else {
      for (const GroupName& entry : names) {
        if (entry.name == ref.name) out.groups.push_back(entry.number);
      }
      if (out.groups.size() == first) return false;
    }
    out.pieces.push_back({text.substr(literal_from, at - literal_from), first, out.groups.size() - first});
    literal_from = at = ref.end;
  }
  if (literal_from < text.size()) out.pieces.push_back({text.substr(literal_from), out.groups.size(), 0});
  return true;
}

void append_replacement(const Replacement& replacement, const char* subject, const int* ovector,
                        int pairs, std::string& out) {
  for (const ReplacementPiece& piece : replacement.pieces) {
    out.append(piece.literal);
    for (std::size_t i = 0; i < piece.group_count; ++i) {
      int group = replacement.groups[piece.first_group + i];
      if (group >= pairs || ovector[2 * group] < 0) continue;
      out.append(subject + ovector[2 * group], static_cast<std::size_t>(ovector[2 * group + 1] - ovector[2 * group]));
      break;  // the first set group of a shared name
    }
  }
}

}  // namespace pattern
