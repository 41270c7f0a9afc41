// The arguments every matching function shares, read and tested in one
// order: start, exec letters, handle, then the stem or variable name.
#pragma once

#include <string_view>

#include "package/frame.h"
#include "pattern/match.h"

namespace package {

struct MatchArguments {
  std::string_view name;  // stem name (cut and without its full stop) or variable name
  pattern::Target target;
  const char* subject = nullptr;  // every byte; null when omitted
  std::size_t subject_length = 0;
  int start_offset = 0;
  int options = 0;
};

struct MatchLayout {
  ULONG name;     // index of each argument, 0-based
  ULONG handle;
  ULONG subject;
  ULONG start;
  ULONG options;
  bool stem;      // whether the name is a stem name (cut, full stop removed)
};

// The result of the first failed test ("6", "1", "5", "3"), or empty when
// every argument is acceptable.  An omitted start (not given, or arriving
// without a string) means 1, while an empty one is refused with "6"; omitted
// or empty options mean none.  `extra_letters` are accepted in the options
// besides A b e g; `extra_seen` tells whether any of them was given.
std::string_view read_match_arguments(ULONG argc, const RXSTRING* argv, const MatchLayout& layout,
                                      MatchArguments& out, std::string_view extra_letters = {},
                                      bool* extra_seen = nullptr) noexcept;

// The limit of the functions that find every match: absent or empty means
// none (0); otherwise a whole number of at least 1, read as the start is.
// "7" when refused, else empty.
std::string_view read_limit(ULONG argc, const RXSTRING* argv, ULONG index, unsigned long& limit) noexcept;

}  // namespace package
