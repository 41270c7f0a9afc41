// Whole numbers in the texts the package reads: the start, the limit and
// the handle's two numbers.
#pragma once

#include <cstdint>
#include <string_view>

namespace pattern {

// strtol over a text that need not end in NUL: leading white space (as the
// locale classes it), one sign, a 0x prefix in base 16 when a digit follows
// it, digits.  Saturates like strtol, then clamps to 32 bits as the handle
// and start rules read it.  Returns whether the whole text was consumed;
// the empty text is consumed whole and reads as 0, while white space or a
// sign with no digit behind it is not consumed at all.
bool read_whole_number(std::string_view text, int base, std::int64_t& value) noexcept;

}  // namespace pattern
