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

// Takes `steps` from the call's budget; false when too few are left.
bool draw(std::uint64_t steps) {
  CallState& state = call_state;
  std::uint64_t budget = limit(Limit::kWork);
  if (state.work_spent + steps > budget) {
    state.work_spent = budget;
    return false;
  }
  state.work_spent += steps;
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

// Whether a search from `options` is bounded by the library's own match
// limit `most` alone: without a budget, or with a match limit the free
// steps reach.  A search whose answer depends on where it began (\G, a
// verb such as (*COMMIT), an empty match refused at the start) cannot be
// taken apart start by start: the match limit is all that bounds it.
bool library_bounds(const backend::Code* code, unsigned options, std::uint32_t most) {
  const bool anchored = (options & exec_option::kAnchored) != 0;
  return limit(Limit::kWork) == 0 || most <= kFreeSteps ||
         (!anchored && ((options & exec_option::kNotEmptyAtStart) != 0 || !backend::steps_by_start(code)));
}

// The rest of a search whose first attempt, with kFreeSteps from `start`,
// reached the match limit.
MatchOutcome search_by_start(backend::Session& session, const char* subject, std::size_t length,
                             std::size_t start, unsigned options, std::size_t* offsets, std::uint32_t most) {
  const bool anchored = (options & exec_option::kAnchored) != 0;
  MatchOutcome outcome;
  // Some start needs more than the free steps.  Every start before it
  // failed; each start from here is tried alone until that one is found,
  // which then gets more steps out of the budget.  The subject passed its
  // UTF-8 check in the first attempt.
  if (backend::is_utf(session.code)) options |= exec_option::kNoUtfCheck;
  const unsigned alone = options | exec_option::kAnchored;
  std::size_t at = start;
  for (;;) {
    do {
      outcome = backend::match(session, subject, length, at, alone, offsets, kFreeSteps);
      if (outcome.status != MatchStatus::kNoMatch) break;
    } while (!anchored && next_start(session.code, subject, length, at));
    if (outcome.status == MatchStatus::kMatchLimit) {
      std::uint64_t steps = kFreeSteps;
      do {
        steps *= kStepGrowth;
        if (steps > most) steps = most;
        if (!draw(steps)) return {MatchStatus::kWorkLimit, 0};
        outcome = backend::match(session, subject, length, at, alone, offsets, static_cast<std::uint32_t>(steps));
      } while (outcome.status == MatchStatus::kMatchLimit && steps < most);
    }
    if (outcome.status != MatchStatus::kNoMatch) return outcome;
    if (anchored || !next_start(session.code, subject, length, at)) return outcome;
    // The rest of the subject goes back to one search while its starts
    // need no more than the free steps.
    outcome = backend::match(session, subject, length, at, options, offsets, kFreeSteps);
    if (outcome.status != MatchStatus::kMatchLimit) return outcome;
  }
}

}  // namespace

bool bounded_by_library(const backend::Code* code, unsigned options, std::uint32_t most) noexcept {
  return library_bounds(code, options, most);
}

MatchOutcome bounded_match_past_free_steps(backend::Session& session, const char* subject, std::size_t length,
                                           std::size_t start, unsigned options, std::size_t* offsets) noexcept {
  return search_by_start(session, subject, length, start, options, offsets, limit(Limit::kMatch));
}

MatchOutcome bounded_match(backend::Session& session, const char* subject, std::size_t length,
                           std::size_t start, unsigned options, std::size_t* offsets) noexcept {
  const std::uint32_t most = limit(Limit::kMatch);
  if (library_bounds(session.code, options, most)) {
    return backend::match(session, subject, length, start, options, offsets, most);
  }
  MatchOutcome outcome = backend::match(session, subject, length, start, options, offsets, kFreeSteps);
  if (outcome.status != MatchStatus::kMatchLimit) return outcome;
  return search_by_start(session, subject, length, start, options, offsets, most);
}

namespace {

// bounded_match_alone where the budget applies, apart so that the usual
// path is a test and a jump.
[[gnu::noinline]] MatchOutcome budgeted_alone(const backend::Code* code, bool use_match_data,
                                              const backend::Attempt& attempt, std::uint32_t most) {
  MatchOutcome outcome = backend::match_alone(code, use_match_data, attempt, kFreeSteps);
  if (outcome.status != MatchStatus::kMatchLimit) return outcome;
  // Only a start that needs more than the free steps pays for a session.
  backend::Session session = backend::begin_matching(code, use_match_data, attempt.pair_capacity);
  return search_by_start(session, attempt.subject, attempt.length, attempt.start, attempt.options, attempt.offsets,
                         most);
}

}  // namespace

MatchOutcome bounded_match_alone(const backend::Code* code, bool use_match_data,
                                 const backend::Attempt& attempt) noexcept {
  const std::uint32_t most = limit(Limit::kMatch);
  if (library_bounds(code, attempt.options, most)) return backend::match_alone(code, use_match_data, attempt, most);
  return budgeted_alone(code, use_match_data, attempt, most);
}

}  // namespace pattern
