// Iteration over every match in one subject, the way Perl's /g finds them.
//
// After a match that ended at e the next search starts at e.  After an
// empty match at e the next attempt at e must be non-empty and anchored;
// when it fails the search moves on by one character (a whole UTF-8
// character for a UTF-8 pattern, and \r\n as one when CRLF is a newline of
// the pattern) and searches normally from there.  The subject is checked
// for valid UTF-8 once, by the first attempt, not by every attempt; an
// attempt never starts inside a UTF-8 character: after \C ended a match
// inside one, the search goes on from the next character.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pattern/backend.h"
#include "pattern/match.h"
#include "pattern/valid_runs.h"

namespace pattern {

// Where an iteration stands.  Made by start_matches, advanced by next_match,
// which alone writes it; callers read subject and length from it (an
// omitted subject is the empty one there), and `status` after kError.
struct MatchCursor {
  const Target* target = nullptr;  // the caller's, which outlives the cursor
  backend::Session session;      // what every attempt shares, fetched once
  const char* subject = nullptr;
  std::size_t length = 0;
  unsigned options = 0;          // the caller's exec options, part of every attempt
  std::size_t* offsets = nullptr;  // the caller's storage
  std::size_t pair_capacity = 0;
  std::size_t offset = 0;        // where the next attempt begins
  std::size_t last_end = 0;      // end of the last match reported
  bool reported = false;         // whether last_end holds one
  unsigned unchecked = 0;        // kNoUtfCheck once the subject passed the check
  bool retry = false;            // the last match was empty at offset
  bool utf8 = false;
  bool crlf = false;
  bool finished = false;
  // Read once from the thread's limits, which a call does not change: the
  // match limit, and whether a plain attempt and a retry after an empty
  // match are each bounded by it alone (bounded_by_library), and the steps
  // each takes free of the call's budget (free_steps).
  bool plain_by_library = false;
  bool retry_by_library = false;
  std::uint32_t plain_free = 0;
  std::uint32_t retry_free = 0;
  std::uint32_t match_limit = 0;
  MatchStatus status = MatchStatus::kNoMatch;
  // The letter u with a UTF-8 pattern: a subject with invalid UTF-8 is
  // matched by the library's twin of the pattern for it (`on_twin`, its
  // session begun at the first such subject), or where the library has
  // none in its valid runs (`split`): then subject, length and offset are
  // those of the run (`run`) while next_match runs, and `whole` and
  // `whole_length` the subject's.
  bool tolerant = false;
  bool on_twin = false;
  bool twin_begun = false;
  bool split = false;
  bool run_open = false;
  bool runs_started = false;
  backend::Session plain;
  backend::Session twin;
  unsigned base_options = 0;
  const char* whole = nullptr;
  std::size_t whole_length = 0;
  ValidRun run;
};

enum class Step {
  kMatch,  // offsets hold the match; `pairs` tells how many pairs are set
  kEnd,    // no further match
  kError,  // the library reported an error (cursor.status), or a match ended before it began
};

// An iteration over `subject` (null reads as the empty subject) from
// `start_offset` on; a start beyond the subject's end finds nothing.
// With exec_option::kInvalidUtf in `options`, a subject of a UTF-8
// pattern may hold invalid UTF-8 (valid_runs.h says how it is matched).
// `target` must outlive the cursor.  The cursor uses the calling thread's
// matching storage: it is advanced on the thread that started it.
MatchCursor start_matches(const Target& target, const char* subject, std::size_t length,
                          std::size_t start_offset, unsigned options, std::size_t* offsets,
                          std::size_t pair_capacity) noexcept;

// The cursor set to iterate over another subject from `start_offset` on,
// as start_matches would, keeping its target, options, storage and the
// session fetched once: a loop over many short subjects (the lines of a
// block) pays for that fetch once.  On the thread that started it.
void restart_matches(MatchCursor& cursor, const char* subject, std::size_t length,
                     std::size_t start_offset) noexcept;

// The next match.  On kMatch `pairs` is the number of pairs set, at least
// 1: when more groups took part than the storage holds, it is full.  Every
// match ends later than the one before, or is the empty match at that end.
// Only \K inside a lookbehind makes a match begin before the previous one
// ended; a match such a \K makes that ends no later than the previous one is
// passed over.
Step next_match(MatchCursor& cursor, std::size_t& pairs) noexcept;

// The next attempt of the iteration moved to `offset` of the subject (at
// most its length), as a fresh search from there: what the iteration saw
// before is forgotten.  For a search of a block of lines that passes over
// the rest of a line once it has a match there.
void move_to(MatchCursor& cursor, std::size_t offset) noexcept;

// The matches next_match would find, up to `limit` of them (0: all), only
// counted: `count` grows by each.  Runs of plain matches go through the
// library's JIT fast path without a step of the iteration each; the rest
// goes by next_match.  kEnd, or kError as next_match gives it.
Step count_matches(MatchCursor& cursor, unsigned long limit, unsigned long& count) noexcept;

}  // namespace pattern
