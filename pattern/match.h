// Matching: reading the start and the exec letters, and one attempt of the
// library with the limits that keep it from crashing.
#pragma once

#include <cstddef>
#include <string_view>

#include "pattern/handle.h"
#include "pattern/outcome.h"

namespace pattern {

// Pairs PCREExec reports at most: the match and groups 1 to 511.
inline constexpr std::size_t kReportedPairs = 512;

// Reads a one-based start position as strtol does in base 10 (leading white
// space, one sign, digits; out-of-range values clamp to 32 bits) and gives
// the zero-based offset.  False unless the whole text is consumed and the
// value is at least 1, so the empty text is refused.
bool parse_start(std::string_view text, std::size_t& offset) noexcept;

// ORs the exec letters A b e g of `text` into `options`; false at the first
// other character.
bool parse_exec_options(std::string_view text, unsigned& options) noexcept;

// Whether `c` is one of those letters.
bool is_exec_letter(char c) noexcept;

// One attempt from `start_offset` over the whole subject with exec_option
// bits.  A null subject is kError.  `offsets` has room for `pair_capacity`
// pairs.  A subject longer than INT_MAX bytes or a start beyond its end is
// kError, as the libraries' own refusal of them would be.
MatchOutcome match(const Target& target, const char* subject, std::size_t length, std::size_t start_offset,
                   unsigned options, std::size_t* offsets, std::size_t pair_capacity) noexcept;

// Whether `target` was compiled in UTF-8 mode.
bool is_utf8(const Target& target) noexcept;

// backend::searchable_as_block of the target's pattern.
bool searchable_as_block(const Target& target) noexcept;

}  // namespace pattern
