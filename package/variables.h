// Setting REXX variables of the calling program by symbolic name, so the
// interpreter's rules apply: names are upper-cased and compound tails are
// substituted (M.I sets M.3 when I is 3).
#pragma once

#include <string_view>

#include "package/rexx.h"

namespace package {

// Longest stem name used; a longer one is cut, never refused.
inline constexpr std::size_t kMaxStemName = 250;

// Sets `name` to `value` (every byte of it) and ignores the interpreter's
// answer.
void set_variable(std::string_view name, std::string_view value) noexcept;

// Size of the buffer element names are built in: a stem name of up to 500
// characters, the full stop, the digits and the NUL.
inline constexpr std::size_t kElementNameSize = 512;

// Sets the element `stem`.`index`.  False only when the interpreter reports
// the name invalid; a name too long for the name buffer counts as invalid.
bool set_stem_element(std::string_view stem, unsigned long index, std::string_view value) noexcept;

// Same, with a decimal value.
bool set_stem_number(std::string_view stem, unsigned long index, unsigned long value) noexcept;

// The elements of one stem, set in a loop: the stem name and its full stop
// are copied once, and each element only writes its digits behind them.  A
// match sets up to 1025 elements, so this is most of the package's own work.
struct StemWriter {
  char name[kElementNameSize];
  std::size_t prefix_length;  // 0 when the stem name does not fit
};

void start_stem(StemWriter& writer, std::string_view stem) noexcept;
bool set_element(StemWriter& writer, unsigned long index, std::string_view value) noexcept;
bool set_element_number(StemWriter& writer, unsigned long index, unsigned long value) noexcept;

// The stem name as matching functions use it: the first kMaxStemName
// characters, then one trailing full stop removed, so M and M. are alike.
std::string_view stem_name(std::string_view argument) noexcept;

}  // namespace package
