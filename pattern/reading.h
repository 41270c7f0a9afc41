// The reading of a pattern as the library reads it, for the constructs
// that the library faults of pattern/library_faults.h need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pattern {

// What the reading found.  Each mark is a construct that some row of the
// table of library faults names; the rows decide what follows from it.
struct PatternReading {
  // A group repeated possessively: (a)*+ (a){2}+.
  bool possessive_group = false;
  // A back reference, \1 \g{-1} \k<n> (?P=n), a condition, or a recursion
  // or subroutine call.
  bool back_reference = false;
  // A back reference inside the group it names, or one whose group the
  // reading cannot tell, inside any group.
  bool self_reference = false;
  // A recursion or subroutine call: (?R) (?1) (?&n) \g<1>.
  bool subroutine_call = false;
  // A backtracking control verb: (*SKIP) (*PRUNE) (*COMMIT) (*THEN)
  // (*MARK) (*ACCEPT) (*FAIL); not the settings at a pattern's start.
  bool control_verb = false;
  // The verb (*ACCEPT).
  bool accept = false;
  // A capturing group inside a lookaround.
  bool capture_in_lookaround = false;
  // A positive lookahead, (?= ...).
  bool lookahead = false;
  // \G, the assertion of the position where the search began.
  bool search_start = false;
  // Something that sees past the text it matches or depends on where the
  // search began: ^, $, \A, \z, \Z, \G, a lookaround, a condition, a
  // callout, a backtracking verb, a setting such as (*CR).  Without it a
  // match of a line is a match of a block holding the line at the same
  // place, and a match of the block inside a line is one of the line's, so
  // a block's lines can be searched as the block.
  bool line_context = false;
  // An atomic group, (?> ...) or PCRE2's (*atomic: ...); not a possessive
  // quantifier, which possessive_group and the item's own + tell.
  bool atomic_group = false;
  // The escape \R (any newline sequence), outside a class and \Q...\E.
  bool newline_sequence = false;
  // A class that names a character above U+00FF: \x{100}, \o{400},
  // \N{U+100}, or such a character written in UTF-8 (whatever the letter
  // 8 says: without it the bytes are read as a wide character all the
  // same, which only adds the mark).
  bool wide_class = false;
  // A group repeated possessively that holds . or \N repeated from zero
  // without bound (.* .*? .{0,}), anywhere inside it: (?:.*?)++ (a.*)*+.
  bool possessive_dot_star = false;
  // (*NOTEMPTY) or (*NOTEMPTY_ATSTART): PCRE2 applies them in pcre2_match,
  // not in the JIT's own entry.
  bool empty_setting = false;
  // The deepest nesting of groups: both libraries' compilers recurse once
  // per level on the machine stack.
  std::size_t nesting = 0;
  // The largest count of a counted repeat of one item (a literal, class,
  // dot, \X, \R, back reference...): a{1000} \X{50,1000} [cd]{7,} give
  // 1000, 1000 and 7; 1 without one.  The libraries match such a repeat in
  // one step of their match limit, so that one step may compare this many
  // characters.
  std::uint64_t item_weight = 1;
  // The largest product of the counts of a counted repeat of one item and
  // of the counted groups around it: (?:a{1000}){500} gives 500000.  A
  // library that counts no step for entering a group (PCRE2's interpreter)
  // may compare this many characters in one step.  Both saturate at
  // kMostWeight.
  std::uint64_t nested_weight = 1;
};

// Where the weights stop growing: beyond it every limit drawn from a
// weight is one step anyway.
inline constexpr std::uint64_t kMostWeight = 0xFFFFFFFFu;

// Reads `text` with the package's compile options (the letter x matters)
// the way the library does: \Q...\E is literal, a class is one item, white
// space and # comments are skipped under x, which (?x) (?-x) and (?x:...)
// switch for the rest of their group, and (?#...) is a comment.  Where the
// reading is unsure it sets the mark: the interpreter costs speed, never a
// result.
PatternReading read_pattern(std::string_view text, unsigned options) noexcept;

}  // namespace pattern
