// What bounds one call of the package, and why its last failure happened:
// the calling thread's limits, the work budget of the call in progress,
// and the record PCRELastError reads.  All of it is per thread and plain
// data, so that a call reads it without a lock or a guard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pattern/backend.h"
#include "pattern/outcome.h"

namespace pattern {

// The settings a program reads and sets with PCRELimit.  kMatch and kDepth
// are the library's own limits of one start position; kHeap (KiB) is
// PCRE2's bound on the interpreter's frames; kWork bounds a whole call.
enum class Limit { kMatch, kDepth, kHeap, kWork };
inline constexpr std::size_t kLimitCount = 4;

inline constexpr std::uint32_t kDefaultMatchLimit = 10000000;
inline constexpr std::uint32_t kDefaultDepthLimit = 10000000;
inline constexpr std::uint32_t kDefaultHeapLimitKiB = 64 * 1024;
// Steps a call may spend past the free steps (bounded_match): four times
// the match limit, so that one start can use the whole match limit and the
// call still has room for others.
inline constexpr std::uint32_t kDefaultWorkLimit = 40000000;
// At its default the budget grows by this much for every byte of subject a
// call searches (each byte once where its searches cover the same text),
// so that an ordinary search of a long text gets the work it needs: all
// 12,800 matches of /<(\w+)>.*?<\/\1>/ in one 1 MB line of HTML with 200
// unclosed <br> (some 100 million steps, some 250 million drawn taken
// apart) need a budget of 225 to 250 million on both backends, PCRE2
// 10.46 too; 40 million and 256 a byte give 308 million for a MB, a fifth
// more than that.  Every hostile search then still ends well within 3 s:
// /(a+)+b/ over 1 MB of 20 a's, c and b repeated gives WORKLIMIT after
// 0.7 s (PCRE 8) and 1.8 s (PCRE2); 384 a byte took PCRE2 to 2.9-3.0 s on
// a loaded machine.
inline constexpr std::uint64_t kDefaultWorkPerByte = 256;
// A call whose subjects hold at most this many bytes has, at the default,
// at least twice what the library's own search costs with the match limit
// at every start: so few starts cannot add up to much more than one start
// at the match limit (16 bytes: 340 million steps, 1 to 3 s at worst),
// and the bound then never changes an answer the library gives (the
// differential fuzz found patterns on 12 bytes that need 3 to 10 million
// steps at one start, past 40 million shared among 13 starts).
inline constexpr std::uint64_t kShortSubject = 16;

// Steps every start position may take without drawing on the work budget:
// the library's own search is made with this limit first.  The budget
// counts a step by the characters it may compare (backend::step_weight):
// an attempt whose steps weigh w takes kFreeSteps / w steps free (at least
// one), and every step drawn from the budget costs w.  One that needs
// more is made again with the budget shared among its starts; a start
// that needs more than that share is tried alone with four times as many,
// each try's limit taken from the budget, up to the match limit (four, not
// eight: a start that needs 600,000 steps is charged 1.4 million, not 4.7
// million).
inline constexpr std::uint32_t kFreeSteps = 1000;
inline constexpr std::uint32_t kStepGrowth = 4;
// The characters a step may compare and still weigh one: a step of any
// pattern compares some (a literal string is one step), and the budget's
// figures were measured in such steps.  Only a larger count weighs more.
inline constexpr std::uint32_t kPlainCompares = 32;

// The limit `which` of the calling thread.
std::uint32_t limit(Limit which) noexcept;
std::uint32_t default_limit(Limit which) noexcept;
// The depth and heap limits of the calling thread in one call: what a
// backend gives its library at every call.
struct DepthAndHeap {
  std::uint32_t depth;
  std::uint32_t heap;
};
DepthAndHeap depth_and_heap() noexcept;
void set_limit(Limit which, std::uint32_t value) noexcept;

// Where a call of the package starts: the failure record is cleared and
// the work budget refilled.
void begin_call() noexcept;

std::string_view failure_word(Failure failure) noexcept;

// Records a failure with `message` (cut to what the record holds) and, for
// kBadUtf8, the one-based position of the first bad byte.
void record_failure(Failure failure, std::string_view message, std::size_t position = 0) noexcept;
// Records why an attempt ended with `status` (neither a match nor no
// match), from what the backend tells about its last failed attempt.
void record_status(MatchStatus status) noexcept;
// Records kNoMemory unless something is recorded already: the package's
// own "-2" after a failed allocation.
void record_no_memory() noexcept;
void clear_failure() noexcept;
bool failure_recorded() noexcept;
// The record as PCRELastError gives it: "" or the word, the position for
// kBadUtf8, and the message.
std::string_view failure_text() noexcept;

// One search from `start` as backend::match makes it, under the thread's
// limits and the call's work budget.  The library's own search runs with
// kFreeSteps at every start; one that reaches that limit runs again with
// the budget's share for every start (steps_assured); past that the search
// is taken apart start by start, each heavy start given more from the
// budget, or, where its answer depends on where it began (\G, a verb, an
// empty match refused at its start, as the compiled pattern and the
// options tell), stopped.  Every limit given to the library is in steps,
// every draw on the budget in steps times their weight.  An anchored search (by the options or the
// pattern's form) is its one start, given more from the budget.  kWorkLimit
// when the budget is spent; the answer is the library's whenever no start
// needs more than the share, and whenever the budget suffices for the
// starts that do.  A call's whole work is at most twice the budget, and
// the free steps at every start position of each search three times over
// (the first search, the start-by-start scan and the search resumed after
// a heavy start).
MatchOutcome bounded_match(backend::Session& session, const char* subject, std::size_t length,
                           std::size_t start, unsigned options, std::size_t* offsets) noexcept;

// The steps an attempt of `code` with `options` over `length` bytes takes
// free (kFreeSteps divided by the weight of its steps).
std::uint32_t free_steps(const backend::Code* code, bool use_match_data, unsigned options,
                         std::size_t length) noexcept;

// Whether every step of the pattern weighs one, whatever the subject.
inline bool weighs_one(const backend::Code* code) noexcept {
  const backend::CodeFacts& facts = backend::facts_of(code);
  return facts.jit_weight <= kPlainCompares && facts.interpreter_weight <= kPlainCompares;
}

// Whether bounded_match would make the one library attempt with the match
// limit `most` alone, as backend::match(session, ..., most) makes it (no
// budget, or a match limit within the free steps): a loop of many searches
// asks once and calls the library directly.
bool bounded_by_library(const backend::Code* code, bool use_match_data, unsigned options, std::size_t length,
                        std::uint32_t most) noexcept;

// The rest of bounded_match where the budget applies and its first
// attempt, backend::match with free_steps from `start`, reached the match
// limit: a loop that makes that first attempt itself continues here.
MatchOutcome bounded_match_past_free_steps(backend::Session& session, const char* subject, std::size_t length,
                                           std::size_t start, unsigned options, std::size_t* offsets) noexcept;

// The steps every start position of the library's own search from `start`
// over `length` bytes may need, under the calling thread's limits, with
// the first search of a call still giving the library's own answer (with
// the match limit) at the library's own cost: the match limit without a
// budget; else the budget shared among the starts, at least kFreeSteps;
// for an anchored search the largest try the budget pays for; in steps of
// the search's weight.  A search that needs more at some start is taken
// apart or stopped with kWorkLimit.  `subject` counts towards the budget
// as a search of it does.
std::uint32_t steps_assured(const backend::Code* code, bool use_match_data, unsigned options, const char* subject,
                            std::size_t length, std::size_t start) noexcept;

// The same search for a caller that makes one attempt and has no session
// (backend::match_alone): a session is begun only when some start needs
// more than the free steps.
MatchOutcome bounded_match_alone(const backend::Code* code, bool use_match_data,
                                 const backend::Attempt& attempt) noexcept;

}  // namespace pattern
