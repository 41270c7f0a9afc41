#include "pattern/replace.h"

#include <algorithm>
#include <cstring>

#include "pattern/match.h"
#include "pattern/names.h"
#include "pattern/registry.h"
#include "pattern/outcome.h"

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

// The case change a backslash and `c` write in an extended replacement,
// or kNone when `c` is no case letter.
CaseChange case_change(char c) {
  switch (c) {
    case 'U': return CaseChange::kUpperAll;
    case 'L': return CaseChange::kLowerAll;
    case 'E': return CaseChange::kEnd;
    case 'u': return CaseChange::kUpperNext;
    case 'l': return CaseChange::kLowerNext;
    default: return CaseChange::kNone;
  }
}

bool is_alphanumeric(char c) { return is_name_character(c) && c != '_'; }

// Where case changes stand while a replacement is written.
struct CaseState {
  CaseChange all = CaseChange::kNone;   // kUpperAll, kLowerAll or kNone
  CaseChange next = CaseChange::kNone;  // kUpperNext, kLowerNext or kNone
};

void apply(CaseState& state, CaseChange change) {
  switch (change) {
    case CaseChange::kNone: break;
    case CaseChange::kUpperAll:
    case CaseChange::kLowerAll: state.all = change; break;
    case CaseChange::kEnd: state = CaseState{}; break;
    case CaseChange::kUpperNext:
    case CaseChange::kLowerNext: state.next = change; break;
  }
}

// Offsets of the lower-case and case-flip maps in both libraries' tables.
constexpr std::size_t kLowerMap = 0;
constexpr std::size_t kFlipMap = 256;

unsigned char to_lower(unsigned char c, const unsigned char* tables) {
  if (tables != nullptr) return tables[kLowerMap + c];
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

unsigned char to_upper(unsigned char c, const unsigned char* tables) {
  if (tables != nullptr) {
    unsigned char flipped = tables[kFlipMap + c];
    return flipped != c && tables[kLowerMap + c] == c ? flipped : c;
  }
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Bytes of the UTF-8 character that begins with `lead`.
std::size_t character_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Simple case mappings of the two-byte letters of Latin-1, Latin
// Extended-A, Greek and Coptic, and Cyrillic (U+0400 to U+045F), from
// Unicode's data as the C library has it in C.UTF-8, written out at build
// time by pattern/case_map_gen.cpp.  A simple mapping is one character:
// sharp s keeps its case where Perl's uc writes SS, and dotted I lowers to
// i without Perl's combining dot.
struct CaseMapping {
  unsigned code_point;
  unsigned upper;
  unsigned lower;
};

constexpr CaseMapping kCaseMappings[] = {
#include "pattern/case_map.inc"
};

// The mapping of `cp`, or null when neither case changes it.
const CaseMapping* case_mapping(unsigned cp) {
  const CaseMapping* end = kCaseMappings + sizeof kCaseMappings / sizeof kCaseMappings[0];
  const CaseMapping* at =
      std::lower_bound(kCaseMappings, end, cp, [](const CaseMapping& m, unsigned c) { return m.code_point < c; });
  return at != end && at->code_point == cp ? at : nullptr;
}

// Appends the UTF-8 character of `length` bytes at `at`, its case changed
// when it is a two-byte letter of the mappings above.  Every mapping there
// is below U+0800, so one or two bytes.
void append_utf8_cased(std::string_view text, std::size_t at, std::size_t length, CaseChange change,
                       TextBuffer& out) {
  auto lead = static_cast<unsigned char>(text[at]);
  bool two_bytes = length == 2 && (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80;
  const CaseMapping* mapping = nullptr;
  if (two_bytes && change != CaseChange::kNone) {
    mapping = case_mapping((lead & 0x1Fu) << 6 | (static_cast<unsigned char>(text[at + 1]) & 0x3Fu));
  }
  if (mapping == nullptr) {
    out.append(text.substr(at, length));
    return;
  }
  bool upper = change == CaseChange::kUpperAll || change == CaseChange::kUpperNext;
  unsigned cp = upper ? mapping->upper : mapping->lower;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void append_cased(std::string_view text, const Replacement& replacement, CaseState& state, TextBuffer& out) {
  if (state.all == CaseChange::kNone && state.next == CaseChange::kNone) {
    out.append(text);
    return;
  }
  // Bytes above 127 of a UTF-8 pattern are parts of characters the
  // tables do not describe: ASCII goes by the built-in rule there, the
  // rest by the mappings above.
  const unsigned char* tables = replacement.utf8 ? nullptr : replacement.tables;
  for (std::size_t at = 0; at < text.size();) {
    auto c = static_cast<unsigned char>(text[at]);
    CaseChange change = state.next != CaseChange::kNone ? state.next : state.all;
    state.next = CaseChange::kNone;
    if (replacement.utf8 && c >= 0x80) {
      std::size_t length = std::min(character_length(c), text.size() - at);
      append_utf8_cased(text, at, length, change, out);
      at += length;
      continue;
    }
    if (change == CaseChange::kUpperAll || change == CaseChange::kUpperNext) c = to_upper(c, tables);
    if (change == CaseChange::kLowerAll || change == CaseChange::kLowerNext) c = to_lower(c, tables);
    out.push_back(static_cast<char>(c));
    ++at;
  }
}

}  // namespace

ReplacementStatus parse_replacement(std::string_view text, const Target& target, bool extended,
                                    Replacement& out) {
  const std::size_t groups = capture_count(target);
  // Read from the pattern only when a name is referred to.
  std::vector<GroupName> names;
  bool names_read = false;
  out.tables = target.object->tables;
  out.utf8 = is_utf8(target);
  std::size_t literal_from = 0;
  CaseChange change = CaseChange::kNone;  // of the piece being read
  std::size_t at = 0;
  const std::string_view specials = extended ? "$\\" : "$";
  while ((at = text.find_first_of(specials, at)) != std::string_view::npos) {
    if (text[at] == '\\') {
      if (at + 1 >= text.size()) return ReplacementStatus::kBadEscape;
      char next = text[at + 1];
      CaseChange written = case_change(next);
      if (written == CaseChange::kNone && is_alphanumeric(next)) return ReplacementStatus::kBadEscape;
      out.pieces.push_back({text.substr(literal_from, at - literal_from), out.groups.size(), 0, change});
      if (written != CaseChange::kNone) {
        change = written;
        out.changes_case = true;
        literal_from = at += 2;
      } else {
        // The quoted character opens the next literal.
        change = CaseChange::kNone;
        literal_from = at + 1;
        at += 2;
      }
      continue;
    }
    if (at + 1 < text.size() && text[at + 1] == '$') {
      // The first dollar ends a literal, the second is skipped.
      out.pieces.push_back({text.substr(literal_from, at + 1 - literal_from), out.groups.size(), 0, change});
      change = CaseChange::kNone;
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
      if (static_cast<std::size_t>(ref.number) > groups) return ReplacementStatus::kNoSuchGroup;
      out.groups.push_back(static_cast<std::size_t>(ref.number));
    } else {
      if (!names_read) {
        names = group_names(target);
        names_read = true;
      }
      for (const GroupName& entry : names) {
        if (entry.name == ref.name) out.groups.push_back(static_cast<std::size_t>(entry.number));
      }
      if (out.groups.size() == first) return ReplacementStatus::kNoSuchGroup;
    }
    out.pieces.push_back({text.substr(literal_from, at - literal_from), first, out.groups.size() - first, change});
    change = CaseChange::kNone;
    literal_from = at = ref.end;
  }
  if (literal_from < text.size() || change != CaseChange::kNone) {
    out.pieces.push_back({text.substr(literal_from), out.groups.size(), 0, change});
  }
  if (!out.changes_case && out.groups.empty() && out.pieces.size() <= 1) {
    out.literal_only = true;
    out.literal = out.pieces.empty() ? std::string_view() : out.pieces.front().literal;
  }
  return ReplacementStatus::kOk;
}

namespace {

// The thread's last reading.  `text` is the cache's own copy, which the
// pieces borrow: it is assigned once per reading and never moved after.
struct KeptReplacement {
  const Compiled* object = nullptr;
  std::uint64_t generation = 0;
  bool extended = false;
  std::string text;
  Replacement replacement;
};

thread_local KeptReplacement kept_replacement;

}  // namespace

ReplacementStatus cached_replacement(std::string_view text, const Target& target, bool extended,
                                     const Replacement*& out) {
  KeptReplacement& kept = kept_replacement;
  const Compiled* object = target.object;
  if (kept.object == object && kept.generation == object->generation && kept.extended == extended &&
      kept.text == text) {
    out = &kept.replacement;
    return ReplacementStatus::kOk;
  }
  kept.object = nullptr;
  kept.replacement = Replacement{};
  kept.text.assign(text.data(), text.size());
  ReplacementStatus status = parse_replacement(kept.text, target, extended, kept.replacement);
  if (status != ReplacementStatus::kOk) return status;
  kept.object = object;
  kept.generation = object->generation;
  kept.extended = extended;
  out = &kept.replacement;
  return status;
}

bool plan_replacement(const Replacement& replacement, ReplacementPlan& plan) noexcept {
  if (replacement.changes_case || replacement.pieces.size() > ReplacementPlan::kMostSteps) return false;
  plan.step_count = 0;
  plan.fixed = 0;
  for (const ReplacementPiece& piece : replacement.pieces) {
    // A shared name refers to several groups, the first set one written:
    // left to append_replacement.
    if (piece.group_count > 1) return false;
    // A group number is below 2^20 (parse_replacement), so twice it fits.
    std::size_t group =
        piece.group_count == 0 ? ReplacementPlan::kNoGroup : 2 * replacement.groups[piece.first_group];
    ReplacementPlan::Step& step = plan.steps[plan.step_count++];
    std::memset(step.short_literal, 0, sizeof step.short_literal);
    step.literal = piece.literal.data();
    if (piece.literal.size() <= sizeof step.short_literal) {
      std::memcpy(step.short_literal, piece.literal.data(), piece.literal.size());
      step.literal = step.short_literal;
    }
    step.literal_length = piece.literal.size();
    step.group = group;
    plan.fixed += piece.literal.size();
  }
  return true;
}

void append_pieces(const Replacement& replacement, const char* subject, const std::size_t* offsets,
                   std::size_t pairs, TextBuffer& out) {
  if (!replacement.changes_case) {
    // The common case, with no state to carry from piece to piece.
    for (const ReplacementPiece& piece : replacement.pieces) {
      out.append(piece.literal.data(), piece.literal.size());
      const std::size_t* group = replacement.groups.data() + piece.first_group;
      for (const std::size_t* end = group + piece.group_count; group != end; ++group) {
        if (*group >= pairs || offsets[2 * *group] == kUnset) continue;
        out.append(subject + offsets[2 * *group], offsets[2 * *group + 1] - offsets[2 * *group]);
        break;  // the first set group of a shared name
      }
    }
    return;
  }
  CaseState state;
  for (const ReplacementPiece& piece : replacement.pieces) {
    apply(state, piece.change);
    if (replacement.changes_case) {
      append_cased(piece.literal, replacement, state, out);
    } else {
      out.append(piece.literal);
    }
    for (std::size_t i = 0; i < piece.group_count; ++i) {
      std::size_t group = replacement.groups[piece.first_group + i];
      if (group >= pairs || offsets[2 * group] == kUnset) continue;
      std::string_view text(subject + offsets[2 * group], offsets[2 * group + 1] - offsets[2 * group]);
      if (replacement.changes_case) {
        append_cased(text, replacement, state, out);
      } else {
        out.append(text);
      }
      break;  // the first set group of a shared name
    }
  }
}

}  // namespace pattern
