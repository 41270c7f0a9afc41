// UTF-8 as both libraries define it (RFC 3629): no overlong forms, no
// surrogates, nothing above U+10FFFF.
#pragma once

#include <cstddef>

namespace pattern {

bool valid_utf8(const char* text, std::size_t length) noexcept;

// Whether `offset` (at most `length`) is where a character begins or the
// end of the text, in a text that is valid UTF-8.
inline bool starts_character(const char* text, std::size_t length, std::size_t offset) noexcept {
  return offset >= length || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
}

}  // namespace pattern
