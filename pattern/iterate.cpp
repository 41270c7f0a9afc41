#include "pattern/iterate.h"

#include "pattern/backend.h"
#include "pattern/budget.h"
#include "pattern/options.h"
#include "pattern/registry.h"

namespace pattern {
namespace {

std::uint32_t limit_of_fast_path() {
  std::uint32_t most = limit(Limit::kMatch);
  return limit(Limit::kWork) != 0 && most > kFreeSteps ? kFreeSteps : most;
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Moves past the character at the offset; false when none is left.
bool step_over_character(MatchCursor& cursor) {
  std::size_t at = cursor.offset;
  if (at >= cursor.length) return false;
  if (cursor.crlf && cursor.subject[at] == '\r' && at + 1 < cursor.length && cursor.subject[at + 1] == '\n') {
    at += 2;
  } else {
    ++at;
    // The subject passed the UTF-8 check, so continuation bytes end in time.
    if (cursor.utf8) {
      while (at < cursor.length && is_continuation(cursor.subject[at])) ++at;
    }
  }
  cursor.offset = at;
  cursor.retry = false;
  return true;
}

}  // namespace

MatchCursor start_matches(const Target& target, const char* subject, std::size_t length,
                          std::size_t start_offset, unsigned options, std::size_t* offsets,
                          std::size_t pair_capacity) noexcept {
  MatchCursor cursor;
  cursor.target = &target;
  cursor.subject = subject != nullptr ? subject : "";
  cursor.length = subject != nullptr ? length : 0;
  cursor.options = options;
  cursor.offsets = offsets;
  cursor.pair_capacity = pair_capacity;
  cursor.offset = start_offset;
  cursor.session = backend::begin_matching(target.object->code, target.studied, pair_capacity);
  cursor.utf8 = backend::is_utf(target.object->code);
  cursor.crlf = backend::crlf_is_newline(target.object->code);
  cursor.finished = start_offset > cursor.length;
  cursor.match_limit = limit(Limit::kMatch);
  const backend::Code* code = target.object->code;
  cursor.plain_by_library = bounded_by_library(code, options, cursor.match_limit);
  cursor.retry_by_library =
      bounded_by_library(code, options | exec_option::kNotEmptyAtStart | exec_option::kAnchored, cursor.match_limit);
  return cursor;
}

void restart_matches(MatchCursor& cursor, const char* subject, std::size_t length,
                     std::size_t start_offset) noexcept {
  cursor.subject = subject != nullptr ? subject : "";
  cursor.length = subject != nullptr ? length : 0;
  cursor.offset = start_offset;
  cursor.last_end = 0;
  cursor.reported = false;
  cursor.unchecked = 0;
  cursor.retry = false;
  cursor.finished = start_offset > cursor.length;
  cursor.status = MatchStatus::kNoMatch;
}

Step next_match(MatchCursor& cursor, std::size_t& pairs) noexcept {
  while (!cursor.finished) {
    // \C can end a match inside a UTF-8 character, and an attempt that
    // starts there without the check is undefined in the library (PCREExec,
    // which checks, refuses such a start): go on from the next character.
    if (cursor.unchecked != 0 && cursor.offset < cursor.length && is_continuation(cursor.subject[cursor.offset])) {
      while (cursor.offset < cursor.length && is_continuation(cursor.subject[cursor.offset])) ++cursor.offset;
      cursor.retry = false;
    }
    unsigned options = cursor.options | cursor.unchecked;
    bool by_library = cursor.plain_by_library;
    if (cursor.retry) {
      options |= exec_option::kNotEmptyAtStart | exec_option::kAnchored;
      by_library = cursor.retry_by_library;
    }
    // bounded_match's answer, its tests of the limits made once per call:
    // the library's limit alone, or the free steps first and the budget
    // for a start that needs more.
    MatchOutcome outcome = backend::match(cursor.session, cursor.subject, cursor.length, cursor.offset, options,
                                          cursor.offsets, by_library ? cursor.match_limit : kFreeSteps);
    if (outcome.status == MatchStatus::kMatchLimit && !by_library) {
      outcome = bounded_match_past_free_steps(cursor.session, cursor.subject, cursor.length, cursor.offset, options,
                                              cursor.offsets);
    }
    if (outcome.status == MatchStatus::kNoMatch) {
      if (!cursor.retry || !step_over_character(cursor)) cursor.finished = true;
      if (cursor.utf8) cursor.unchecked = exec_option::kNoUtfCheck;
      continue;
    }
    if (outcome.status != MatchStatus::kMatch) {
      cursor.finished = true;
      cursor.status = outcome.status;
      record_status(outcome.status);
      return Step::kError;
    }
    if (cursor.utf8) cursor.unchecked = exec_option::kNoUtfCheck;
    std::size_t begin = cursor.offsets[0];
    std::size_t end = cursor.offsets[1];
    if (begin > end) {  // \K inside a lookahead: no piece of text to report
      cursor.finished = true;
      cursor.status = MatchStatus::kError;
      record_failure(Failure::kInternal, "a match ended before it began (\\K in a lookahead)");
      return Step::kError;
    }
    bool progress = !cursor.reported || end > cursor.last_end;
    bool empty_here = begin == end && end == cursor.offset && !cursor.retry;
    if (!progress && !empty_here) {
      // Only \K inside a lookbehind gets here: the match found again, or one
      // ending inside it.  Reporting it would repeat it forever.
      if (!step_over_character(cursor)) cursor.finished = true;
      continue;
    }
    cursor.offset = end;
    cursor.last_end = end;
    cursor.reported = true;
    cursor.retry = begin == end;
    pairs = outcome.pairs;
    return Step::kMatch;
  }
  return Step::kEnd;
}

Step count_matches(MatchCursor& cursor, unsigned long limit, unsigned long& count) noexcept {
  std::size_t pairs = 0;
  while (!cursor.finished && (limit == 0 || count < limit)) {
    if (!cursor.retry) {
      unsigned long before = count;
      // A start that needs more than the free steps is left to next_match,
      // which draws them from the call's budget.
      std::uint32_t steps = limit_of_fast_path();
      MatchStatus status =
          backend::count_plain_matches(cursor.session, cursor.subject, cursor.length, cursor.offset,
                                       cursor.options | cursor.unchecked, limit == 0 ? 0 : limit - count, count,
                                       steps);
      if (count != before) {
        // Each counted match ended where the next search began.
        cursor.reported = true;
        cursor.last_end = cursor.offset;
      }
      if (status == MatchStatus::kNoMatch) {
        cursor.finished = true;
        break;
      }
      if (status != MatchStatus::kMatch && status != MatchStatus::kError && status != MatchStatus::kMatchLimit) {
        cursor.finished = true;
        cursor.status = status;
        record_status(status);
        return Step::kError;
      }
      if (limit != 0 && count >= limit) break;
    }
    // A match the fast path leaves to the iteration's rules, or an attempt
    // it cannot make.
    Step step = next_match(cursor, pairs);
    if (step == Step::kError) return step;
    if (step == Step::kEnd) break;
    ++count;
  }
  return Step::kEnd;
}

}  // namespace pattern
