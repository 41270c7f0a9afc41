#include "pattern/iterate.h"

#include "pattern/backend.h"
#include "pattern/budget.h"
#include "pattern/options.h"
#include "pattern/registry.h"
#include "pattern/utf8.h"

namespace pattern {
namespace {


// What the cursor's attempts over its subject take free of the call's
// budget, and whether the library's match limit alone bounds them.
void set_free_steps(MatchCursor& cursor, bool use_match_data) {
  const backend::Code* code = cursor.target->object->code;
  const unsigned retry = cursor.options | exec_option::kNotEmptyAtStart | exec_option::kAnchored;
  cursor.plain_by_library = bounded_by_library(code, use_match_data, cursor.options, cursor.length, cursor.match_limit);
  cursor.retry_by_library = bounded_by_library(code, use_match_data, retry, cursor.length, cursor.match_limit);
  cursor.plain_free = free_steps(code, use_match_data, cursor.options, cursor.length);
  cursor.retry_free = free_steps(code, use_match_data, retry, cursor.length);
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

// With the letter u: a valid subject is matched as ever, its check made
// here once; another by the twin, or in its valid runs.
void settle_encoding(MatchCursor& cursor) {
  cursor.options = cursor.base_options;
  cursor.split = false;
  cursor.run_open = false;
  cursor.runs_started = false;
  if (cursor.on_twin) {
    cursor.session = cursor.plain;
    cursor.on_twin = false;
  }
  if (valid_utf8(cursor.subject, cursor.length)) {
    cursor.unchecked = exec_option::kNoUtfCheck;
    return;
  }
  cursor.split = true;
  cursor.whole = cursor.subject;
  cursor.whole_length = cursor.length;
  if (!backend::matches_invalid_utf()) return;
  if (!cursor.twin_begun) {
    const backend::Code* twin = backend::invalid_utf_code(cursor.target->object->code);
    if (twin == nullptr) {
      cursor.finished = true;
      cursor.status = MatchStatus::kNoMemory;
      return;
    }
    cursor.twin = backend::begin_matching(twin, cursor.target->studied, cursor.pair_capacity);
    cursor.twin_begun = true;
  }
  cursor.session = cursor.twin;
  cursor.on_twin = true;
  cursor.unchecked = exec_option::kNoUtfCheck;
}

Step next_in_subject(MatchCursor& cursor, std::size_t& pairs);

// next_match over the runs of the subject (valid_runs.h), each a subject
// of its own with ^ and $ only at the subject's edges.
Step next_in_runs(MatchCursor& cursor, std::size_t& pairs) {
  for (;;) {
    if (!cursor.run_open) {
      std::size_t from = cursor.offset;
      // \G holds at no run after the first: the attempt there would have
      // begun at the invalid byte before it.
      bool found = false;
      if (!cursor.finished && !cursor.runs_started) {
        found = first_run(cursor.whole, cursor.whole_length, from, cursor.on_twin, cursor.run);
      } else if (!cursor.finished && !cursor.on_twin && !backend::holds_attempt_start(cursor.session.code)) {
        found = next_run(cursor.whole, cursor.whole_length, cursor.run);
      }
      if (!found) {
        cursor.subject = cursor.whole;
        cursor.length = cursor.whole_length;
        cursor.finished = true;
        return Step::kEnd;
      }
      if (!cursor.runs_started) from = from > cursor.run.begin ? from : cursor.run.begin;
      else from = cursor.run.begin;
      cursor.runs_started = true;
      const ValidRun& run = cursor.run;
      cursor.subject = cursor.whole + run.begin;
      cursor.length = run.end - run.begin;
      cursor.offset = from - run.begin;
      cursor.options = cursor.base_options;
      if (run.begin > 0) cursor.options |= exec_option::kNotBol;
      if (run.end < cursor.whole_length) cursor.options |= exec_option::kNotEol;
      cursor.reported = false;
      cursor.last_end = 0;
      cursor.retry = false;
      cursor.unchecked = exec_option::kNoUtfCheck;
      cursor.finished = false;
      cursor.run_open = true;
    }
    Step step = next_in_subject(cursor, pairs);
    if (step == Step::kError) return step;
    if (step == Step::kMatch) {
      std::size_t base = cursor.run.begin;
      for (std::size_t i = 0; i < 2 * pairs; ++i) {
        if (cursor.offsets[i] != kUnset) cursor.offsets[i] += base;
      }
      return step;
    }
    // The run is done; the last one ends the subject.
    cursor.run_open = false;
    cursor.finished = cursor.run.end >= cursor.whole_length;
  }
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
  set_free_steps(cursor, target.studied);
  cursor.base_options = options;
  cursor.tolerant = (options & exec_option::kInvalidUtf) != 0 && cursor.utf8;
  cursor.plain = cursor.session;
  if (cursor.tolerant && !cursor.finished) settle_encoding(cursor);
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
  // Only a pattern whose steps weigh more than one has free steps that
  // depend on the subject's length.
  if (!weighs_one(cursor.target->object->code)) set_free_steps(cursor, cursor.session.use_match_data);
  if (cursor.tolerant && !cursor.finished) settle_encoding(cursor);
}

Step next_match(MatchCursor& cursor, std::size_t& pairs) noexcept {
  if (cursor.status == MatchStatus::kNoMemory) {
    record_status(cursor.status);
    return Step::kError;
  }
  if (cursor.split) return next_in_runs(cursor, pairs);
  return next_in_subject(cursor, pairs);
}

namespace {

Step next_in_subject(MatchCursor& cursor, std::size_t& pairs) {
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
    std::uint32_t free = cursor.plain_free;
    if (cursor.retry) {
      options |= exec_option::kNotEmptyAtStart | exec_option::kAnchored;
      by_library = cursor.retry_by_library;
      free = cursor.retry_free;
    }
    // bounded_match's answer, its tests of the limits made once per call:
    // the library's limit alone, or the free steps first and the budget
    // for a start that needs more.
    MatchOutcome outcome = backend::match(cursor.session, cursor.subject, cursor.length, cursor.offset, options,
                                          cursor.offsets, by_library ? cursor.match_limit : free);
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

}  // namespace

void move_to(MatchCursor& cursor, std::size_t offset) noexcept {
  if (cursor.split) {
    cursor.subject = cursor.whole;
    cursor.length = cursor.whole_length;
    cursor.run_open = false;
    cursor.runs_started = false;
  }
  cursor.offset = offset;
  cursor.finished = offset > cursor.length;
  cursor.retry = false;
  cursor.reported = false;
  cursor.last_end = 0;
}

Step count_matches(MatchCursor& cursor, unsigned long limit, unsigned long& count) noexcept {
  std::size_t pairs = 0;
  while (!cursor.finished && (limit == 0 || count < limit)) {
    // The fast path counts over the whole subject: not over runs.
    if (!cursor.retry && !cursor.split && cursor.status != MatchStatus::kNoMemory) {
      unsigned long before = count;
      // A start that needs more than the free steps is left to next_match,
      // which draws them from the call's budget.
      std::uint32_t steps = cursor.plain_by_library ? cursor.match_limit : cursor.plain_free;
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
