// Iteration over every match in one subject, the way Perl's /g finds them.
//
// After a match that ended at e the next search starts at e.  After an
// empty match at e the next attempt at e must be non-empty and anchored;
// when it fails the search moves on by one character (a whole UTF-8
// character for a UTF-8 pattern, and \r\n as one when CRLF is a newline of
// the pattern) and searches normally from there.  The subject is checked
// for valid UTF-8 once, by the first attempt, not by every attempt.
#pragma once

#include <cstddef>

#include "pattern/match.h"

namespace pattern {

// Where an iteration stands.  Made by start_matches, advanced by next_match,
// which alone writes it; callers read subject and length from it (an
// omitted subject is the empty one there).
struct MatchCursor {
  Target target;
  const char* subject = nullptr;
  std::size_t length = 0;
  int options = 0;          // the caller's exec options, part of every attempt
  int* ovector = nullptr;   // the caller's storage, at least 3 integers
  int ovector_size = 0;
  int offset = 0;           // where the next attempt begins
  long last_end = -1;       // end of the last match reported
  int unchecked = 0;        // PCRE_NO_UTF8_CHECK once the subject passed the check
  bool retry = false;       // the last match was empty at offset
  bool utf8 = false;
  bool crlf = false;
  bool finished = false;
};

enum class Step {
  kMatch,  // ovector holds the match; `pairs` tells how many pairs are set
  kEnd,    // no further match
  kError,  // the library reported an error, or a match ended before it began
};

// An iteration over `subject` (null reads as the empty subject) from
// `start_offset` on; a start beyond the subject's end finds nothing.
MatchCursor start_matches(const Target& target, const char* subject, std::size_t length,
                          int start_offset, int options, int* ovector, int ovector_size) noexcept;

// The next match.  On kMatch `pairs` is the number of pairs set in the
// vector, at least 1: a vector too small for every group that took part
// counts as full (a third of its size), as pcre_exec's 0 means.  Every
// match ends later than the one before, or is the empty match at that end.
// Only \K inside a lookbehind makes a match begin before the previous one
// ended; a match such a \K makes that ends no later than the previous one is
// passed over.
Step next_match(MatchCursor& cursor, int& pairs) noexcept;

}  // namespace pattern
