// What both backends do alike around their library's calls, written once:
// the thread's record of the last failed attempt, the release of a
// thread's library storage at its end, the trimming of unset pairs and the
// count loop.  Only the backends include this; the library calls stay in
// them.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pattern/backend.h"
#include "pattern/outcome.h"

namespace pattern::backend {

// Whether a search may be taken apart by start: not anchored, and neither
// a backtracking verb nor \G where the library reads them (the compiled
// pattern's options tell the first, the package's reading of the pattern
// the others; a \G in a comment or a quoted run is none).
inline bool may_step_by_start(bool anchored, bool start_bound) { return !anchored && !start_bound; }

// The facts the reading of the pattern gives.  `counts_groups`: the
// library's interpreter counts a step of its match limit for every group
// it enters (PCRE 8), so that one step compares at most one item's count
// of characters there, as on the JIT; PCRE2's counts steps only where it
// keeps a place to backtrack to, so that a step may stand for every copy
// of a counted group (step_weight).
inline void set_reading_facts(CodeFacts& facts, const PatternReading& reading, bool counts_groups) {
  facts.attempt_start = reading.search_start;
  facts.block_searchable = !reading.line_context;
  facts.jit_weight = static_cast<std::uint32_t>(reading.item_weight);
  facts.interpreter_weight = static_cast<std::uint32_t>(counts_groups ? reading.item_weight : reading.nested_weight);
}

// The calling thread's last failed attempt: the library's code and, for
// invalid UTF-8, the one-based position of the first bad byte (else 0).
struct FailureRecord {
  int rc = 0;
  std::size_t bad_utf = 0;
};
FailureRecord& failure_record() noexcept;
inline void record_failure(int rc, std::size_t bad_utf = 0) noexcept {
  FailureRecord& record = failure_record();
  record.rc = rc;
  record.bad_utf = bad_utf;
}

// Runs `release` when the calling thread ends.  The first call of each
// thread registers it (a thread_local with a destructor, made off the
// per-call path); later calls cost one test.
void release_at_thread_exit(void (*release)()) noexcept;

// The pairs to report of a match the library counted `pairs` of: down to
// the highest group set (the libraries also count groups set on a path the
// match then left, which their documentation does not promise), and at
// most `capacity`.
inline bool is_unset(int offset) { return offset < 0; }
inline bool is_unset(std::size_t offset) { return offset == SIZE_MAX; }
template <typename Offset>
std::size_t reported_pairs(const Offset* vector, std::size_t pairs, std::size_t capacity) {
  while (pairs > 1 && is_unset(vector[2 * pairs - 2])) --pairs;
  return pairs > capacity ? capacity : pairs;
}

// The room of the library's offsets for one call: what the caller asks
// for, and every group of the pattern, so that the library never reports
// a full vector and its count is always the highest group set.
inline std::size_t offset_room(std::size_t pair_capacity, std::size_t captures) {
  return pair_capacity < captures + 1 ? captures + 1 : pair_capacity;
}

// Why match must refuse an attempt before it reaches the library: kError
// for a subject longer than the libraries' int offsets hold or a start past
// its end, kNoMemory when the session found no storage; kMatch when the
// attempt may be made.
inline MatchStatus refusal_of(const Session& session, std::size_t length, std::size_t start) {
  if (length > static_cast<std::size_t>(INT_MAX) || start > length) return MatchStatus::kError;
  if (session.storage == nullptr) return MatchStatus::kNoMemory;
  return MatchStatus::kMatch;
}

// The count loop of count_plain_matches (backend.h says what it counts).
// `attempt(at, begin, end)` makes one JIT attempt from `at` and gives
// kMatch with the match's offsets, or the library's status (having
// recorded a failure other than no match).  Everything but the attempt and
// the step to the match's end is hoisted out of the loop.
template <typename Attempt>
MatchStatus count_loop(Attempt attempt, std::size_t& offset, unsigned long limit, unsigned long& count) {
  const unsigned long most = limit == 0 ? ULONG_MAX : limit;
  std::size_t at = offset;
  unsigned long counted = 0;
  MatchStatus status = MatchStatus::kMatch;
  while (counted < most) {
    std::size_t begin = 0;
    std::size_t end = 0;
    status = attempt(at, begin, end);
    if (status != MatchStatus::kMatch) break;
    // An empty match, or one that begins before the search did (\K in a
    // lookbehind), follows the iteration's own rules.
    if (begin < at || end <= begin) break;
    ++counted;
    at = end;
  }
  offset = at;
  count += counted;
  return status;
}

}  // namespace pattern::backend
