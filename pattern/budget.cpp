#include "pattern/budget.h"

#include <cstring>

#include "pattern/options.h"

namespace pattern {
namespace {

constexpr std::size_t kMessageRoom = 240;

// Plain data, read at a fixed offset from the thread pointer (see the
// backends' thread state): no guard, no destructor.
struct CallState {
  bool limits_set;  // false: every limit has its default
  std::uint32_t limits[kLimitCount];
  // What the call in progress spent of its budget: zero, as on a thread
  // that made no call of the package yet, is the whole budget left.
  std::uint64_t work_spent;
  // A search of the call ran past the budget's share at some start: later
  // searches of the call skip the share (rest_of_search).
  bool share_spent;
  // The subject text the call's searches drew on the budget for, each
  // byte counted once where searches follow one another over the same
  // text (the matches of one subject, the lines of one block): what the
  // default budget grows by (budget).
  std::uint64_t subject_bytes;
  const char* covered_begin;
  const char* covered_end;
  Failure failure;
  std::size_t length;  // of text
  char text[kMessageRoom + 32];
};

__attribute__((tls_model("initial-exec"))) thread_local CallState call_state{};

constexpr std::uint32_t kDefaults[kLimitCount] = {kDefaultMatchLimit, kDefaultDepthLimit, kDefaultHeapLimitKiB,
                                                  kDefaultWorkLimit};

constexpr std::string_view kWords[] = {
    "",         "MATCHLIMIT", "DEPTHLIMIT", "HEAPLIMIT", "JITSTACK", "WORKLIMIT",
    "BADUTF8",  "BADOFFSET",  "NOMEMORY",   "TOOLONG",   "INTERNAL",
    "FILE",
};
static_assert(std::size(kWords) == static_cast<std::size_t>(Failure::kFile) + 1, "one word for every failure");

void append(CallState& state, std::string_view text) {
  std::size_t room = sizeof state.text - state.length;
  std::size_t n = text.size() < room ? text.size() : room;
  std::memcpy(state.text + state.length, text.data(), n);
  state.length += n;
}

void append_number(CallState& state, std::size_t value) {
  char digits[24];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char reversed[24];
  for (std::size_t i = 0; i < n; ++i) reversed[i] = digits[n - 1 - i];
  append(state, std::string_view(reversed, n));
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The start the library tries after `at`; false past the end.
bool next_start(const backend::Code* code, const char* subject, std::size_t length, std::size_t& at) {
  if (at >= length) return false;
  ++at;
  if (backend::is_utf(code)) {
    while (at < length && is_continuation(subject[at])) ++at;
  }
  // The library does not start between \r and \n when both make one
  // newline and the pattern names neither.
  if (at < length && subject[at] == '\n' && subject[at - 1] == '\r' && backend::skips_lf_after_cr(code)) ++at;
  return true;
}

// The call's budget: WORK as set, or at its default that and
// kDefaultWorkPerByte for every byte of subject the call searched; and
// for a call of at most kShortSubject bytes at least what the library's
// own searches cost with the match limit at every start, twice over (a
// search after each match), so that no search of so short a subject is
// ever stopped by the bound where the library alone answers.
std::uint64_t budget() {
  std::uint64_t work = limit(Limit::kWork);
  if (work != kDefaultWorkLimit) return work;
  const std::uint64_t bytes = call_state.subject_bytes;
  std::uint64_t all = work + kDefaultWorkPerByte * bytes;
  if (bytes <= kShortSubject) {
    std::uint64_t own = 2 * static_cast<std::uint64_t>(limit(Limit::kMatch)) * (bytes + 1);
    if (own > all) all = own;
  }
  return all;
}


// Counts the subject of a search that draws on the budget, the part of it
// that the last one counted already left out.
void note_subject(const char* subject, std::size_t length) {
  CallState& state = call_state;
  const char* end = subject + length;
  if (state.covered_begin != nullptr && subject >= state.covered_begin && subject <= state.covered_end) {
    if (end > state.covered_end) {
      state.subject_bytes += static_cast<std::uint64_t>(end - state.covered_end);
      state.covered_end = end;
    }
    return;
  }
  state.subject_bytes += length;
  state.covered_begin = subject;
  state.covered_end = end;
}

// Takes `units` (steps times their weight) from the call's budget; false
// when too few are left.
bool draw(std::uint64_t units) {
  CallState& state = call_state;
  std::uint64_t all = budget();
  if (state.work_spent + units > all) {
    state.work_spent = all;
    return false;
  }
  state.work_spent += units;
  return true;
}

}  // namespace

std::uint32_t limit(Limit which) noexcept {
  const CallState& state = call_state;
  auto index = static_cast<std::size_t>(which);
  return state.limits_set ? state.limits[index] : kDefaults[index];
}

DepthAndHeap depth_and_heap() noexcept { return {limit(Limit::kDepth), limit(Limit::kHeap)}; }

std::uint32_t default_limit(Limit which) noexcept { return kDefaults[static_cast<std::size_t>(which)]; }

void set_limit(Limit which, std::uint32_t value) noexcept {
  CallState& state = call_state;
  if (!state.limits_set) {
    std::memcpy(state.limits, kDefaults, sizeof kDefaults);
    state.limits_set = true;
  }
  state.limits[static_cast<std::size_t>(which)] = value;
}

void begin_call() noexcept {
  CallState& state = call_state;
  state.failure = Failure::kNone;
  state.length = 0;
  state.work_spent = 0;
  state.share_spent = false;
  state.subject_bytes = 0;
  state.covered_begin = state.covered_end = nullptr;
}

std::string_view failure_word(Failure failure) noexcept { return kWords[static_cast<std::size_t>(failure)]; }

void record_failure(Failure failure, std::string_view message, std::size_t position) noexcept {
  CallState& state = call_state;
  state.failure = failure;
  state.length = 0;
  if (failure == Failure::kNone) return;
  append(state, failure_word(failure));
  if (failure == Failure::kBadUtf8) {
    append(state, " ");
    append_number(state, position);
  }
  if (!message.empty()) {
    append(state, " ");
    append(state, message.substr(0, kMessageRoom));
  }
}

void record_status(MatchStatus status) noexcept {
  switch (status) {
    case MatchStatus::kMatch:
    case MatchStatus::kNoMatch:
      return;
    case MatchStatus::kWorkLimit:
      record_failure(Failure::kWorkLimit, "the call's work budget is spent");
      return;
    default: {
      const char* message = "";
      std::size_t position = 0;
      Failure failure = backend::last_failure(message, position);
      record_failure(failure, message, position);
      return;
    }
  }
}

void record_no_memory() noexcept {
  if (!failure_recorded()) record_failure(Failure::kNoMemory, "no memory left");
}

void clear_failure() noexcept { record_failure(Failure::kNone, {}); }

bool failure_recorded() noexcept { return call_state.failure != Failure::kNone; }

std::string_view failure_text() noexcept {
  const CallState& state = call_state;
  return std::string_view(state.text, state.length);
}

namespace {

// The match limit of every attempt of `code`: the thread's, or the
// pattern's own (*LIMIT_MATCH=n) where that is smaller, since the library
// stops there whatever it is given: a start that reaches it needs no more
// steps from the budget, it has the library's answer.
std::uint32_t most_of(const backend::Code* code) {
  std::uint32_t most = limit(Limit::kMatch);
  std::uint32_t own = backend::facts_of(code).own_match_limit;
  return own < most ? own : most;
}

// Whether a search is bounded by the library's own match limit `most`
// alone: without a budget, or with a match limit within the free steps.
bool library_bounds(std::uint32_t most, std::uint32_t free) { return limit(Limit::kWork) == 0 || most <= free; }

// What is left of the call's budget.
std::uint64_t budget_left() {
  std::uint64_t all = budget();
  std::uint64_t spent = call_state.work_spent;
  return spent < all ? all - spent : 0;
}

// The weight of an attempt's steps over `length` bytes: what
// backend::step_weight says, but no more than the subject holds, since a
// step compares no character twice; and 1 up to kPlainCompares, which a
// step of a pattern without counted repeats compares as well (a literal
// string is matched in one step), so that searches of short subjects and
// patterns with small counts are bounded as the steps alone bound them.
std::uint32_t weight_of(const backend::Code* code, bool use_match_data, unsigned options, std::size_t length) {
  std::uint64_t weight = backend::step_weight(code, use_match_data, (options & exec_option::kAnchored) != 0);
  if (weight > length + 1) weight = length + 1;
  return weight <= kPlainCompares ? 1 : static_cast<std::uint32_t>(weight);
}
std::uint32_t weight_of(const backend::Session& session, unsigned options, std::size_t length) {
  return weight_of(session.code, session.use_match_data, options, length);
}

// The steps an attempt of `weight` may take at a start without drawing on
// the budget: kFreeSteps characters' worth, at least one step.
std::uint32_t free_steps_of(std::uint32_t weight) {
  if (weight <= 1) return kFreeSteps;
  return weight < kFreeSteps ? kFreeSteps / weight : 1;
}

// The attempts at the one start of an anchored search (anchored by the
// caller or by the pattern's form) past its free steps: kStepGrowth times
// as many each time, each try's limit drawn from the budget (its steps times
// their weight), up to the match limit.  `options` are the caller's, so
// that an attempt anchored by the form alone still runs on the JIT code.
MatchOutcome grow_at_start(backend::Session& session, const char* subject, std::size_t length, std::size_t start,
                           unsigned options, std::size_t* offsets, std::uint32_t most) {
  MatchOutcome outcome{MatchStatus::kMatchLimit, 0};
  const std::uint32_t weight = weight_of(session, options, length);
  std::uint64_t steps = free_steps_of(weight);
  while (outcome.status == MatchStatus::kMatchLimit && steps < most) {
    steps *= kStepGrowth;
    if (steps > most) steps = most;
    if (!draw(steps * weight)) return {MatchStatus::kWorkLimit, 0};
    outcome = backend::match(session, subject, length, start, options, offsets, static_cast<std::uint32_t>(steps));
  }
  return outcome;
}

// The start-by-start search of an unanchored search whose whole search
// ran past its share of the budget: each start from `start` is tried alone
// with the free steps until one needs more, which then gets more steps out
// of the budget.  Every start before it failed.  The attempts alone are
// anchored, which loses the library's start-up optimisations and the JIT
// code: only a search that really runs long gets here.
MatchOutcome search_by_start(backend::Session& session, const char* subject, std::size_t length,
                             std::size_t start, unsigned options, std::size_t* offsets, std::uint32_t most) {
  MatchOutcome outcome;
  const unsigned alone = options | exec_option::kAnchored;
  const std::uint32_t alone_free = free_steps_of(weight_of(session, alone, length));
  const std::uint32_t search_free = free_steps_of(weight_of(session, options, length));
  std::size_t at = start;
  for (;;) {
    do {
      outcome = backend::match(session, subject, length, at, alone, offsets, alone_free);
      if (outcome.status != MatchStatus::kNoMatch) break;
    } while (next_start(session.code, subject, length, at));
    if (outcome.status == MatchStatus::kMatchLimit) {
      outcome = grow_at_start(session, subject, length, at, alone, offsets, most);
    }
    if (outcome.status != MatchStatus::kNoMatch) return outcome;
    if (!next_start(session.code, subject, length, at)) return outcome;
    // The rest of the subject goes back to one search while its starts
    // need no more than the free steps.
    outcome = backend::match(session, subject, length, at, options, offsets, search_free);
    if (outcome.status != MatchStatus::kMatchLimit) return outcome;
  }
}

// Whether the search may be taken apart start by start.
bool taken_apart(const backend::Code* code, unsigned options) {
  return backend::steps_by_start(code) && (options & exec_option::kNotEmptyAtStart) == 0;
}

// Whether the search has one start.
bool anchored_search(const backend::Code* code, unsigned options) {
  return (options & exec_option::kAnchored) != 0 || backend::anchored_by_form(code);
}

// The limit of every start position of the library's own search drawn
// from the budget, in steps of `weight`; 0 when that is no more than the
// free steps, or when a search of the call ran past its share already.
std::uint32_t share_of_each_start(std::size_t length, std::size_t start, std::uint32_t most, std::uint32_t weight) {
  if (call_state.share_spent) return 0;
  const std::uint64_t starts = length - start + 1;
  std::uint64_t each = budget_left() / starts / weight;
  if (each > most) each = most;
  return each > free_steps_of(weight) ? static_cast<std::uint32_t>(each) : 0;
}

// Takes from the budget what a search with `each` steps of `weight` at
// every start from `start` may have cost: `each` for every start up to the
// one where its match began, or every start of the subject when it found
// none.  Never more than the share: a search of many that finds its match
// where it began costs one start's share, not the whole share again.  A
// search that reached the limit is not charged, so that the start-by-start
// search after it has the whole budget; it is the call's only one
// (share_spent), so that the call's whole work stays within twice the
// budget and the free steps.
void charge_share(std::uint32_t each, std::uint32_t weight, const MatchOutcome& outcome, const std::size_t* offsets,
                  std::size_t length, std::size_t start) {
  if (outcome.status == MatchStatus::kMatchLimit) {
    call_state.share_spent = true;
    return;
  }
  std::uint64_t starts = length - start + 1;
  if (outcome.status == MatchStatus::kMatch && offsets[0] >= start && offsets[0] <= length) {
    starts = offsets[0] - start + 1;
  }
  draw(static_cast<std::uint64_t>(each) * weight * starts);
}

// What follows a whole search with the budget's share that reached its
// limit `each` (0: none was made).
MatchOutcome past_the_share(backend::Session& session, const char* subject, std::size_t length, std::size_t start,
                            unsigned options, std::size_t* offsets, std::uint32_t most, bool apart) {
  if (!apart) {
    draw(budget_left() + 1);  // all of it: a later search of the call stops too
    return {MatchStatus::kWorkLimit, 0};
  }
  return search_by_start(session, subject, length, start, options, offsets, most);
}

// The rest of a search whose first attempt, the library's own search from
// `start` with the free steps at every start position, reached that limit.
//
// The library's own search is made once more, its limit at every start
// drawn from the budget: the budget left shared among every start the
// search may try (charge_share says what it costs).  Where the library
// finishes within that limit, the answer is the library's own, at the
// library's own cost, with its start-up optimisations and JIT code; its MATCHLIMIT is its own when that
// limit was the match limit.  Only past it is the search taken apart, or,
// where its answer depends on where it began (\G, a verb, an empty match
// refused at the start), stopped with kWorkLimit.
MatchOutcome rest_of_search(backend::Session& session, const char* subject, std::size_t length, std::size_t start,
                            unsigned options, std::size_t* offsets, std::uint32_t most) {
  note_subject(subject, length);
  // The subject passed its UTF-8 check in the first attempt.
  if (backend::is_utf(session.code)) options |= exec_option::kNoUtfCheck;
  if (anchored_search(session.code, options)) {
    return grow_at_start(session, subject, length, start, options, offsets, most);
  }
  const bool apart = taken_apart(session.code, options);
  const std::uint32_t weight = weight_of(session, options, length);
  const std::uint32_t each = share_of_each_start(length, start, most, weight);
  if (each != 0) {
    MatchOutcome outcome = backend::match(session, subject, length, start, options, offsets, each);
    charge_share(each, weight, outcome, offsets, length, start);
    if (outcome.status != MatchStatus::kMatchLimit || each == most) return outcome;
  }
  return past_the_share(session, subject, length, start, options, offsets, most, apart);
}

}  // namespace

std::uint32_t free_steps(const backend::Code* code, bool use_match_data, unsigned options,
                         std::size_t length) noexcept {
  return free_steps_of(weight_of(code, use_match_data, options, length));
}

std::uint32_t steps_assured(const backend::Code* code, bool use_match_data, unsigned options, const char* subject,
                            std::size_t length, std::size_t start) noexcept {
  const std::uint32_t most = most_of(code);
  const std::uint32_t weight = weight_of(code, use_match_data, options, length);
  const std::uint32_t free = free_steps_of(weight);
  if (library_bounds(most, free)) return most;
  note_subject(subject, length);
  const std::uint64_t all = budget();
  if (anchored_search(code, options)) {
    // The largest try grow_at_start reaches with the whole budget.
    std::uint64_t steps = free;
    std::uint64_t spent = 0;
    while (steps < most) {
      std::uint64_t next = steps * kStepGrowth < most ? steps * kStepGrowth : most;
      if (spent + next * weight > all) break;
      spent += next * weight;
      steps = next;
    }
    return static_cast<std::uint32_t>(steps);
  }
  std::uint64_t each = all / (length - start + 1) / weight;
  if (each > most) each = most;
  return each > free ? static_cast<std::uint32_t>(each) : free;
}

bool bounded_by_library(const backend::Code* code, bool use_match_data, unsigned options, std::size_t length,
                        std::uint32_t most) noexcept {
  return library_bounds(most, free_steps(code, use_match_data, options, length));
}

MatchOutcome bounded_match_past_free_steps(backend::Session& session, const char* subject, std::size_t length,
                                           std::size_t start, unsigned options, std::size_t* offsets) noexcept {
  return rest_of_search(session, subject, length, start, options, offsets, most_of(session.code));
}

MatchOutcome bounded_match(backend::Session& session, const char* subject, std::size_t length,
                           std::size_t start, unsigned options, std::size_t* offsets) noexcept {
  const std::uint32_t most = most_of(session.code);
  const std::uint32_t free = free_steps_of(weight_of(session, options, length));
  if (library_bounds(most, free)) return backend::match(session, subject, length, start, options, offsets, most);
  MatchOutcome outcome = backend::match(session, subject, length, start, options, offsets, free);
  if (outcome.status != MatchStatus::kMatchLimit) return outcome;
  return rest_of_search(session, subject, length, start, options, offsets, most);
}

namespace {

// bounded_match_alone where the budget applies, apart so that the usual
// path is a test and a jump.  One search a call: its first attempt is
// already the library's own search with the budget's share, when that is
// more than the free steps, so that a search the library finishes costs
// one library call.
[[gnu::noinline]] MatchOutcome budgeted_alone(const backend::Code* code, bool use_match_data,
                                              const backend::Attempt& attempt, std::uint32_t most,
                                              std::uint32_t weight) {
  note_subject(attempt.subject, attempt.length);
  const std::uint32_t free = free_steps_of(weight);
  const bool anchored = anchored_search(code, attempt.options);
  const bool apart = taken_apart(code, attempt.options);
  const std::uint32_t each = anchored ? 0 : share_of_each_start(attempt.length, attempt.start, most, weight);
  MatchOutcome outcome = backend::match_alone(code, use_match_data, attempt, each != 0 ? each : free);
  if (each != 0) charge_share(each, weight, outcome, attempt.offsets, attempt.length, attempt.start);
  if (outcome.status != MatchStatus::kMatchLimit || each == most) return outcome;
  // Only a search that needs more pays for a session.
  backend::Session session = backend::begin_matching(code, use_match_data, attempt.pair_capacity);
  if (each == 0) {
    return rest_of_search(session, attempt.subject, attempt.length, attempt.start, attempt.options,
                          attempt.offsets, most);
  }
  unsigned options = attempt.options;
  if (backend::is_utf(code)) options |= exec_option::kNoUtfCheck;
  return past_the_share(session, attempt.subject, attempt.length, attempt.start, options, attempt.offsets, most,
                        apart);
}

}  // namespace

MatchOutcome bounded_match_alone(const backend::Code* code, bool use_match_data,
                                 const backend::Attempt& attempt) noexcept {
  const std::uint32_t most = most_of(code);
  // Nearly every pattern's steps weigh one: no weight is worked out then.
  const std::uint32_t weight = weighs_one(code) ? 1 : weight_of(code, use_match_data, attempt.options, attempt.length);
  if (library_bounds(most, free_steps_of(weight))) return backend::match_alone(code, use_match_data, attempt, most);
  return budgeted_alone(code, use_match_data, attempt, most, weight);
}

}  // namespace pattern
