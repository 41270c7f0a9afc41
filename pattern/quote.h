// Quoting text so that a pattern matches it literally.
#pragma once

#include <cstddef>
#include <string_view>

namespace pattern {

// Quoting puts a backslash before every ASCII punctuation character and
// every white space character (extended mode skips white space and reads #
// as a comment), and writes each NUL as \x00, since a pattern argument ends
// at its first NUL.  Letters, digits and bytes above 127 stay as they are:
// a backslash before a letter or digit would make an escape, and the bytes
// of a UTF-8 character must stay together; a run of such bytes that holds
// one that PCRE2's extended mode skips (the byte 85, or U+0085, U+200E,
// U+200F, U+2028, U+2029 in UTF-8) is written inside \Q...\E.  The result
// matches the text in every compile mode, x included.

// Length of the quoted form of `text`.
std::size_t quoted_length(std::string_view text) noexcept;

// Writes the quoted form of `text` to `out`, which has room for
// quoted_length(text) bytes; no NUL is added.
void quote_into(std::string_view text, char* out) noexcept;

}  // namespace pattern
