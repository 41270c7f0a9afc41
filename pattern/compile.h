// Delimited patterns and their compilation into handles.
#pragma once

#include <string>
#include <string_view>

namespace pattern {

// Length of every handle text, "PCRE[%08X:%08X]".
inline constexpr std::size_t kHandleLength = 23;

enum class ParseStatus { kOk, kBadOption, kNoPattern };

struct Delimited {
  std::string_view text;  // between the delimiters, as written
  int options = 0;        // PCRE compile options
};

// Splits `argument` (already cut at its first NUL) into pattern text and
// option letters.  The delimiter is the first byte and the closing one its
// last later occurrence: nothing escapes a delimiter, so "/a\/b/" gives the
// text a\/b.  kNoPattern for an empty argument or a missing closing
// delimiter, kBadOption for a byte after it that is no compile letter.
ParseStatus parse_delimited(std::string_view argument, Delimited& out) noexcept;

// False for a pattern text with a group repeated possessively, which
// PCRE 8.39's JIT matches with a capture the interpreter and Perl leave
// unset; such patterns are studied without the JIT.
bool jit_gives_exact_captures(std::string_view text) noexcept;

struct CompileResult {
  bool ok = false;
  std::string text;  // the handle when ok, else the library's message
};

// Compiles and studies `pattern` with the tables in force and issues a
// handle.  With the JIT available every pattern is JIT-compiled; a pattern
// the JIT cannot take keeps the interpreter's study data.  Refusals by the
// library, a full registry and lack of memory all come back as !ok with a
// message.
CompileResult compile(const Delimited& pattern) noexcept;

}  // namespace pattern
