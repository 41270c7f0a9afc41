// Delimited patterns and their compilation into handles.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pattern/handle.h"

namespace pattern {

enum class ParseStatus { kOk, kBadOption, kNoPattern };

struct Delimited {
  std::string_view text;  // between the delimiters, as written
  unsigned options = 0;   // compile_option bits
  std::size_t bad_letter = 0;  // with kBadOption: zero-based offset in the argument of the first byte no letter
};

// Splits `argument` (already cut at its first NUL) into pattern text and
// option letters.  The delimiter is the first byte and the closing one its
// last later occurrence: nothing escapes a delimiter, so "/a\/b/" gives the
// text a\/b.  kNoPattern for an empty argument or a missing closing
// delimiter, kBadOption for a byte after it that is no compile letter.
ParseStatus parse_delimited(std::string_view argument, Delimited& out) noexcept;

// The message of a pattern given the letter g or G, in every backend.
inline constexpr char kNotEmptyRefused[] = "the letters g and G are exec letters, not compile letters";

struct CompileResult {
  bool ok = false;
  std::string text;  // the handle when ok, else the message
  // Where the library stopped reading a refused pattern, zero-based in its
  // text; 0 for refusals that are not the library's.
  std::size_t error_offset = 0;
  bool library_refused = false;  // whether error_offset is the library's
};

// Compiles and prepares `pattern` with the tables in force and issues a
// handle.  Refusals by the library, the letters g and G, a full registry
// and lack of memory all come back as !ok with a message.
CompileResult compile(const Delimited& pattern) noexcept;

}  // namespace pattern
