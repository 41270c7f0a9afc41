#include "pattern/valid_runs.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pattern {
namespace {

// The length of the valid character at `at`, or 0 when none begins there
// (RFC 3629, the rule of valid_utf8 too).
std::size_t character_length(const unsigned char* p, std::size_t length, std::size_t at) {
  unsigned char c = p[at];
  if (c < 0x80) return 1;
  std::size_t extra;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    if (c == 0xE0) low = 0xA0;   // overlong
    if (c == 0xED) high = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    if (c == 0xF0) low = 0x90;   // overlong
    if (c == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (length - at <= extra) return 0;
  if (p[at + 1] < low || p[at + 1] > high) return 0;
  for (std::size_t k = 2; k <= extra; ++k) {
    if ((p[at + k] & 0xC0) != 0x80) return 0;
  }
  return extra + 1;
}

}  // namespace

std::size_t valid_run_end(const char* text, std::size_t length, std::size_t from) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t at = from;
  while (at < length) {
    // ASCII 64 and 16 bytes at a time with SSE2 (every x86-64), else
    // eight: most of a text is.
#if defined(__SSE2__)
    if (at + 64 <= length) {
      const auto* q = reinterpret_cast<const __m128i*>(p + at);
      __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(q), _mm_loadu_si128(q + 1)),
                                 _mm_or_si128(_mm_loadu_si128(q + 2), _mm_loadu_si128(q + 3)));
      if (_mm_movemask_epi8(any) == 0) {
        at += 64;
        continue;
      }
    }
    if (at + 16 <= length &&
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at))) == 0) {
      at += 16;
      continue;
    }
#endif
    if (at + 8 <= length) {
      std::uint64_t word;
      std::memcpy(&word, p + at, sizeof word);
      if ((word & 0x8080808080808080ull) == 0) {
        at += 8;
        continue;
      }
    }
    std::size_t n = character_length(p, length, at);
    if (n == 0) break;
    at += n;
  }
  return at;
}

std::size_t leading_skip(const char* text, std::size_t length) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t k = 0;
  while (k < length && ((p[k] >= 0x80 && p[k] <= 0xC1) || p[k] >= 0xFE)) ++k;
  return k;
}

namespace {

// The run that begins at `begin`: the valid text there, or an empty run
// before an invalid byte, or the empty run at the end.
ValidRun run_at(const char* text, std::size_t length, std::size_t begin) {
  return {begin, begin < length ? valid_run_end(text, length, begin) : length};
}

}  // namespace

bool first_run(const char* text, std::size_t length, std::size_t start, bool one_run, ValidRun& run) noexcept {
  if (start > length) return false;
  std::size_t begin = leading_skip(text, length);
  if (one_run) {
    run = {begin, length};
    return true;
  }
  run = run_at(text, length, begin);
  while (start > run.begin && start >= run.end && run.end < length) {
    if (!next_run(text, length, run)) return false;
  }
  return true;
}

bool next_run(const char* text, std::size_t length, ValidRun& run) noexcept {
  if (run.end >= length) return false;
  std::size_t begin = run.end;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (begin < length && character_length(p, length, begin) == 0) ++begin;
  run = run_at(text, length, begin);
  return true;
}

}  // namespace pattern
