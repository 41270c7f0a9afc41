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

// Sets the element `stem`.`index`.  False only when the interpreter reports
// the name invalid; a name too long for the 512-byte name buffer counts as
// invalid too.
bool set_stem_element(std::string_view stem, unsigned long index, std::string_view value) noexcept;

// Same, with a decimal value.
bool set_stem_number(std::string_view stem, unsigned long index, unsigned long value) noexcept;

// The stem name as matching functions use it: the first kMaxStemName
// characters, then one trailing full stop removed, so M and M. are alike.
std::string_view stem_name(std::string_view argument) noexcept;

}  // namespace package
