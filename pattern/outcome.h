// What one match attempt answers, in the package's own terms: every
// backend turns its library's result codes into these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pattern {

// An offset of a group that took no part in the match.
inline constexpr std::size_t kUnset = SIZE_MAX;

enum class MatchStatus {
  kMatch,
  kNoMatch,
  kMatchLimit,  // the library's limit on backtracking steps
  kDepthLimit,  // recursion, heap or JIT stack exhausted
  kBadUtf,      // invalid UTF-8 in the subject, or a start inside a character
  kNoMemory,
  kError,       // anything else the library reports, or a subject too long
  kWorkLimit,   // the call's work budget is spent
};

// Why a call failed, finer than MatchStatus: the first word of
// PCRELastError's answer is named after each, whatever the backend.
enum class Failure {
  kNone,
  kMatchLimit,
  kDepthLimit,
  kHeapLimit,
  kJitStack,
  kWorkLimit,
  kBadUtf8,
  kBadOffset,
  kNoMemory,
  kTooLong,
  kInternal,
  kFile,  // the package's reading or writing of a named file
};

struct MatchOutcome {
  MatchStatus status = MatchStatus::kNoMatch;
  // On kMatch: the pairs set in the offsets, at least 1.  When more groups
  // took part than the offsets hold, the capacity given: the library filled
  // every pair.
  std::size_t pairs = 0;
};

}  // namespace pattern
