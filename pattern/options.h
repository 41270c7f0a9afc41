// Option letters of compilation and matching, and the one loop that reads
// them.  The user reference in README.md lists the same letters.
#pragma once

#include <string_view>

namespace pattern {

struct OptionLetter {
  char letter;
  int bits;  // PCRE option bits, values of pcre.h
};

// Letters after the closing delimiter of PCRECompile.  g/G put
// PCRE_NOTEMPTY into the compile options, which PCRE refuses at compile
// time: kept so that such a pattern fails with the library's message.
inline constexpr OptionLetter kCompileLetters[] = {
    {'i', 0x0001},  // PCRE_CASELESS
    {'m', 0x0002},  // PCRE_MULTILINE
    {'s', 0x0004},  // PCRE_DOTALL
    {'x', 0x0008},  // PCRE_EXTENDED
    {'X', 0x0008},  // PCRE_EXTENDED, as x
    {'A', 0x0010},  // PCRE_ANCHORED
    {'E', 0x0020},  // PCRE_DOLLAR_ENDONLY
    {'U', 0x0200},  // PCRE_UNGREEDY
    {'g', 0x0400},  // PCRE_NOTEMPTY
    {'G', 0x0400},  // PCRE_NOTEMPTY
    {'8', 0x0800},  // PCRE_UTF8
};

// The fifth argument of PCREExec.
inline constexpr OptionLetter kExecLetters[] = {
    {'A', 0x0010},  // PCRE_ANCHORED
    {'b', 0x0080},  // PCRE_NOTBOL
    {'e', 0x0100},  // PCRE_NOTEOL
    {'g', 0x0400},  // PCRE_NOTEMPTY
};

// ORs the bits of each letter of `text` into `bits`.  False at the first
// character that is not in `table`; `bits` is then unspecified.
template <std::size_t N>
constexpr bool read_letters(const OptionLetter (&table)[N], std::string_view text, int& bits) {
  for (char c : text) {
    bool known = false;
    for (const OptionLetter& entry : table) {
      if (entry.letter == c) {
        bits |= entry.bits;
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

}  // namespace pattern
