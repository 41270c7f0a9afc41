// Option letters of compilation and matching, and the one loop that reads
// them.  The bits are the package's own: each backend maps them to its
// library's options by name (backend files), so no library's bit values
// reach this header or anything above it.  The user reference in README.md
// lists the same letters.
#pragma once

#include <string_view>

namespace pattern {

// Compile options.
namespace compile_option {
inline constexpr unsigned kCaseless = 1u << 0;
inline constexpr unsigned kMultiline = 1u << 1;
inline constexpr unsigned kDotAll = 1u << 2;
inline constexpr unsigned kExtended = 1u << 3;
inline constexpr unsigned kAnchored = 1u << 4;
inline constexpr unsigned kDollarEndOnly = 1u << 5;
inline constexpr unsigned kUngreedy = 1u << 6;
// Asked for by the letters g and G, and refused by the package itself: an
// empty-match rule is a property of a match attempt, not of a pattern.
inline constexpr unsigned kNotEmpty = 1u << 7;
inline constexpr unsigned kUtf = 1u << 8;
}  // namespace compile_option

// Options of one match attempt.  The last two are never letters: the
// iteration over every match sets them.
namespace exec_option {
inline constexpr unsigned kAnchored = 1u << 0;
inline constexpr unsigned kNotBol = 1u << 1;
inline constexpr unsigned kNotEol = 1u << 2;
inline constexpr unsigned kNotEmpty = 1u << 3;
inline constexpr unsigned kNotEmptyAtStart = 1u << 4;
inline constexpr unsigned kNoUtfCheck = 1u << 5;
inline constexpr unsigned kAll = (1u << 6) - 1;
// The letter u, outside kAll because no library bit stands for it: a
// subject of a UTF-8 pattern may hold invalid UTF-8, matched around it
// (pattern/valid_runs.h).  It changes nothing for a pattern without 8.
inline constexpr unsigned kInvalidUtf = 1u << 6;
}  // namespace exec_option

struct OptionLetter {
  char letter;
  unsigned bits;
};

// Letters after the closing delimiter of PCRECompile.
inline constexpr OptionLetter kCompileLetters[] = {
    {'i', compile_option::kCaseless},      {'m', compile_option::kMultiline},
    {'s', compile_option::kDotAll},        {'x', compile_option::kExtended},
    {'X', compile_option::kExtended},      {'A', compile_option::kAnchored},
    {'E', compile_option::kDollarEndOnly}, {'U', compile_option::kUngreedy},
    {'g', compile_option::kNotEmpty},      {'G', compile_option::kNotEmpty},
    {'8', compile_option::kUtf},
};

// The fifth argument of PCREExec.
inline constexpr OptionLetter kExecLetters[] = {
    {'A', exec_option::kAnchored},
    {'b', exec_option::kNotBol},
    {'e', exec_option::kNotEol},
    {'g', exec_option::kNotEmpty},
    {'u', exec_option::kInvalidUtf},
};

// ORs the bits of each letter of `text` into `bits`.  False at the first
// character that is not in `table`; `bits` is then unspecified.
template <std::size_t N>
constexpr bool read_letters(const OptionLetter (&table)[N], std::string_view text, unsigned& bits) {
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

// A table from the package's option bits to a library's, by name: one row
// per bit, built into a lookup array once so that a match pays one load.
template <typename LibraryBits>
struct OptionName {
  unsigned ours;
  LibraryBits theirs;
};

template <typename LibraryBits, std::size_t N>
constexpr LibraryBits map_options(const OptionName<LibraryBits> (&table)[N], unsigned ours) {
  LibraryBits theirs = 0;
  for (const auto& row : table) {
    if ((ours & row.ours) != 0) theirs |= row.theirs;
  }
  return theirs;
}

// Every combination of exec options mapped once, so that a match pays one
// load for its options.
template <typename LibraryBits>
struct ExecOptionMap {
  LibraryBits bits[exec_option::kAll + 1];
};

template <typename LibraryBits, std::size_t N>
constexpr ExecOptionMap<LibraryBits> make_exec_map(const OptionName<LibraryBits> (&table)[N]) {
  ExecOptionMap<LibraryBits> map{};
  for (unsigned ours = 0; ours <= exec_option::kAll; ++ours) map.bits[ours] = map_options(table, ours);
  return map;
}

}  // namespace pattern
