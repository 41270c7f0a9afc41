// Patterns whose JIT code (or study data) PCRE 8.39 and PCRE2 10.42 get
// wrong where the interpreter and Perl agree, found by reading the pattern
// as the library reads it.
#pragma once

#include <cstddef>
#include <string_view>

namespace pattern {

// What the reading found.  Each mark is a construct that some library
// fault needs; the backends decide which of them send a pattern (or a
// match) to the interpreter.
struct PatternReading {
  // A group repeated possessively, (a)*+ or (a){2}+: both JITs report its
  // capture from a failed attempt at an earlier start, /(a)*+$/ on "ab"
  // giving group 1 at 0..1 where the interpreter leaves it unset.
  bool possessive_group = false;
  // A back reference, \1 \g{-1} \k<n> (?P=n), a condition, or a recursion
  // or subroutine call: PCRE 8.39's study computes a wrong minimum length
  // for some (/(?|(abc)|(d))\1/ misses "dd"; /(a|\1?)/ misses the empty
  // match at the end), and its JIT ignores PCRE_NOTEMPTY for /(a|\1?)/.
  bool back_reference = false;
  // A back reference inside the group it names (or one whose group the
  // reading cannot tell, inside any group): PCRE 8.39 fails /(a|\1?)a/ on
  // "xa" in every mode, where Perl and PCRE2 match "a" with group 1 empty.
  bool self_reference = false;
  // A recursion or subroutine call, (?R) (?1) (?&n) \g<1>: PCRE2 10.42's
  // JIT leaves unset the groups the call set where its interpreter keeps
  // them, when the call sits in a repeated group.
  bool subroutine_call = false;
  // A backtracking control verb, (*SKIP) (*PRUNE) (*COMMIT) (*THEN)
  // (*MARK) (*ACCEPT) (*FAIL): the JITs and the study's start-up
  // optimisations skip start positions the interpreter tries, so that
  // /.(*SKIP)x+/ and the like answer otherwise.
  bool control_verb = false;
  // The verb (*ACCEPT): PCRE 8.39's study counts the items after an
  // optional group holding it in the minimum length, /((*ACCEPT)a)?b/
  // missing the empty match.
  bool accept = false;
  // A capturing group inside a lookaround: PCRE 8.39's JIT keeps or drops
  // those captures otherwise than its interpreter when the group around the
  // assertion is repeated.
  bool capture_in_lookaround = false;
  // A positive lookahead, (?= ...): PCRE 8.39 takes the start-up facts of
  // a pattern (its first and required characters, "only at line starts",
  // "anchored") from inside it as if its items were consumed, so that
  // /(?=.*b)b/ misses "ab" and /(?=.*)\b/, after a failed first attempt,
  // is tried at line starts only.
  bool lookahead = false;
  // The deepest nesting of groups: both libraries' compilers recurse once
  // per level on the machine stack.
  std::size_t nesting = 0;
};

// Reads `text` with the package's compile options (the letter x matters)
// the way the library does: \Q...\E is literal, a class is one item, white
// space and # comments are skipped under x, which (?x) (?-x) and (?x:...)
// switch for the rest of their group, and (?#...) is a comment.  Where the
// reading is unsure it sets the mark: the interpreter costs speed, never a
// result.
PatternReading read_pattern(std::string_view text, unsigned options) noexcept;

// Whether the JIT's captures can be trusted for every match of the pattern:
// no possessive group, and nothing the PCRE 8.39 JIT gets wrong otherwise.
bool jit_gives_exact_captures(std::string_view text, unsigned options) noexcept;

}  // namespace pattern
