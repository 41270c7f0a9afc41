// A subject that may hold invalid UTF-8, matched as the letter u asks: as
// GNU grep -P matches a line in a UTF-8 locale (PCRE2_MATCH_INVALID_UTF,
// and grep's own treatment of a line's first bytes).  A match never
// includes an invalid byte, the valid text around one is searched, and no
// byte is ever an error.
//
// - Bytes at the subject's start that begin no character in any reading
//   of UTF-8 (80 to BF, C0, C1, FE, FF) are passed over as grep passes
//   them: the subject begins after them, and ^ does not match there.
// - With the library's twin of the pattern (PCRE2), the rest is one
//   subject, whose invalid bytes match nothing.
// - Without it (PCRE 8) the rest is taken apart into runs: a run is a
//   longest stretch of valid UTF-8, or an empty run where an invalid byte
//   begins the rest, or the empty run at the end when the subject ends in
//   an invalid byte (there $ and an empty pattern match).  Each run is a
//   subject of its own, ^ matching only at the subject's start and $ only
//   at its end (kNotBol, kNotEol): \b, lookbehind and lookahead see
//   nothing beyond the run, as the library's invalid bytes match nothing.
//   A pattern with \G is searched in its first run only (an attempt after
//   an invalid byte begins at it, where \G cannot match).  What differs
//   from the library's mode: \A, \z and \Z hold at every run's edge, and
//   an empty match can be found at the end of a run.
// - A byte is invalid when no valid character (RFC 3629) begins there: a
//   lone continuation byte, C0, C1, F5 to FF, the first byte of a
//   truncated, overlong or surrogate sequence or of one above U+10FFFF.
//   NUL is valid.
#pragma once

#include <cstddef>

namespace pattern {

struct ValidRun {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The end of the valid UTF-8 from `from` on (`from` when the byte there is
// invalid).
std::size_t valid_run_end(const char* text, std::size_t length, std::size_t from) noexcept;

// How many bytes at the start of `text` are passed over (above).
std::size_t leading_skip(const char* text, std::size_t length) noexcept;

// The run in which an attempt from `start` (at most `length`) begins: the
// one holding `start`, or the next after an invalid byte at `start`; with
// `one_run`, the whole rest after the bytes passed over.  False when none
// is left.
bool first_run(const char* text, std::size_t length, std::size_t start, bool one_run, ValidRun& run) noexcept;

// The run after `run`; false when `run` was the last.
bool next_run(const char* text, std::size_t length, ValidRun& run) noexcept;

}  // namespace pattern
