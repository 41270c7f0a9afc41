// Replacement texts of substitution: read once against the pattern's
// groups, then written out for each match.
//
// $n and ${n} stand for group n (the longest run of digits: $10 is group 10,
// ${1}0 is group 1 and a 0), 0 being the whole match; ${name} for the
// named group (under (?J), the first of its groups that is set); $$ for one
// dollar sign.  Every other $ stands for itself, as does ${ without a
// closing brace or with something in it that is neither digits nor a name.
// An unset group writes nothing.
//
// Extended replacements (PCRESubst's letter x) also read backslashes, as
// PCRE2's extended substitution and Perl do for case: \U and \L turn every
// later character to upper or lower case until \E or the other of the two
// (they do not nest), \u and \l the next character only, on top of \U or
// \L in force (so \u\L$1 and \L\u$1 both give Title); a backslash before
// a character that is neither a letter nor a digit stands for that
// character (\\ for a backslash, \$ for a dollar sign).  Cases change by the
// character tables the pattern was compiled with; in a UTF-8 pattern by
// simple mappings of ASCII and of the Latin-1, Latin Extended-A, Greek and
// basic Cyrillic letters, every other character copied as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/handle.h"
#include "pattern/outcome.h"
#include "pattern/text_buffer.h"

namespace pattern {

// A case change written before a piece's literal.
enum class CaseChange : unsigned char {
  kNone,       // nothing written
  kUpperAll,   // \U
  kLowerAll,   // \L
  kEnd,        // \E
  kUpperNext,  // \u
  kLowerNext,  // \l
};

struct ReplacementPiece {
  std::string_view literal;  // written as it stands, before the reference
  std::size_t first_group;   // into Replacement::groups
  std::size_t group_count;   // 0: no reference follows the literal
  CaseChange change = CaseChange::kNone;  // applies from the literal on
};

struct Replacement {
  std::vector<ReplacementPiece> pieces;
  std::vector<std::size_t> groups;
  bool changes_case = false;           // whether any piece has a change
  // Whether the replacement is one literal, the same text for every match
  // (stripping with '', regex-redux's IUB codes): `literal` then.
  bool literal_only = false;
  std::string_view literal;
  const unsigned char* tables = nullptr;  // the pattern's, null for the built-in ones
  bool utf8 = false;
};

enum class ReplacementStatus { kOk, kNoSuchGroup, kBadEscape };

// Reads `text` (borrowed: it must outlive `out`); `extended` for the
// backslash forms above.  kNoSuchGroup when a reference names a group
// number or a name the pattern does not have; kBadEscape, only when
// extended, for a backslash at the end or before a letter or digit that is
// none of U L u l E.  Throws std::bad_alloc.
ReplacementStatus parse_replacement(std::string_view text, const Target& target, bool extended,
                                    Replacement& out);

// Reads `text` as an ordinary replacement: false for kNoSuchGroup.
inline bool parse_replacement(std::string_view text, const Target& target, Replacement& out) {
  return parse_replacement(text, target, false, out) == ReplacementStatus::kOk;
}

// The same reading, kept for the calling thread: a call with the pattern
// object, text and `extended` of the thread's last successful reading gets
// that reading again without reading the text; any other call reads it and
// keeps it in place of the last.  A pattern object freed and its record
// recycled for another never passes for the first (Compiled::generation),
// and `text` is compared whole, so the answer is always what
// parse_replacement gives.  `out` is valid until the thread's next call of
// this function.  Throws std::bad_alloc.
ReplacementStatus cached_replacement(std::string_view text, const Target& target, bool extended,
                                     const Replacement*& out);

// Appends the replacement for one match, whose offsets hold `pairs` pairs
// (groups at or beyond `pairs` are unset).  Throws std::bad_alloc.
void append_pieces(const Replacement& replacement, const char* subject, const std::size_t* offsets,
                   std::size_t pairs, TextBuffer& out);

// A replacement of the common kind laid out for one call, on the caller's
// stack: literals and references to single groups, no case change, at most
// kMostSteps pieces.  Each step is a literal and then the group whose
// offsets stand at `group` (twice the group's number), or kNoGroup.  Made
// per call rather than kept, so that the loop over the matches reads it
// from the stack and not through the thread's storage the kept reading
// lives in.
struct ReplacementPlan {
  static constexpr std::size_t kMostSteps = 8;
  static constexpr std::size_t kNoGroup = SIZE_MAX;
  struct Step {
    // A literal of at most kShortCopy bytes is held here, so that its copy
    // may read kShortCopy bytes; a longer one is borrowed.
    char short_literal[TextBuffer::kShortCopy];
    const char* literal;
    std::size_t literal_length;
    std::size_t group;  // index of the group's first offset, or kNoGroup
  };
  Step steps[kMostSteps];
  std::size_t step_count = 0;
  // A step's literal may point into the plan itself: it stays in place.
  ReplacementPlan() = default;
  ReplacementPlan(const ReplacementPlan&) = delete;
  ReplacementPlan& operator=(const ReplacementPlan&) = delete;
  std::size_t fixed = 0;  // the literals' length, written at every match
};

// Lays out `replacement` (which must outlive `plan`); false when it is not
// of the common kind, for append_replacement to write.
bool plan_replacement(const Replacement& replacement, ReplacementPlan& plan) noexcept;

namespace detail {
// Appends subject bytes; kShortCopy bytes are read only where the subject
// has them, which `subject_end` tells.
inline void append_from_subject(const char* text, std::size_t length, const char* subject_end, TextBuffer& out) {
  if (static_cast<std::size_t>(subject_end - text) >= TextBuffer::kShortCopy) {
    out.append_unchecked_padded(text, length);
  } else {
    out.append_unchecked(text, length);
  }
}
}  // namespace detail

// Appends the subject's bytes from `gap` for `gap_length`, then the planned
// replacement for one match whose offsets hold `pairs` pairs: what
// append(gap) and append_replacement give.  The room is tested once for
// the gap and every literal, and once more for each group written.  The
// subject ends at `subject_end`.  Throws std::bad_alloc.
inline void append_planned(const ReplacementPlan& plan, const char* subject, const char* subject_end,
                           const std::size_t* offsets, std::size_t pairs, const char* gap, std::size_t gap_length,
                           TextBuffer& out) {
  out.make_room(gap_length + plan.fixed + TextBuffer::kShortCopy);
  detail::append_from_subject(gap, gap_length, subject_end, out);
  // A group beyond `pairs` or unset writes nothing.
  const std::size_t set_below = 2 * pairs;
  const ReplacementPlan::Step* end = plan.steps + plan.step_count;
  for (const ReplacementPlan::Step* step = plan.steps; step != end; ++step) {
    out.append_unchecked_padded(step->literal, step->literal_length);
    std::size_t g = step->group;
    if (g < set_below && offsets[g] != kUnset) {
      std::size_t length = offsets[g + 1] - offsets[g];
      // Room for the group and, at most, every literal still to come.
      out.make_room(length + plan.fixed + TextBuffer::kShortCopy);
      detail::append_from_subject(subject + offsets[g], length, subject_end, out);
    }
  }
}

// The same, a literal one written inline.
inline void append_replacement(const Replacement& replacement, const char* subject, const std::size_t* offsets,
                               std::size_t pairs, TextBuffer& out) {
  if (replacement.literal_only) {
    out.append(replacement.literal.data(), replacement.literal.size());
    return;
  }
  append_pieces(replacement, subject, offsets, pairs, out);
}

}  // namespace pattern
