// The arguments every matching function shares, read and tested in one
// order: start, exec letters, handle, the stem or variable name, then the
// limit of the functions that find every match.
#pragma once

#include <string_view>

#include "package/frame.h"
#include "package/source.h"
#include "pattern/handle.h"

namespace package {

struct MatchArguments {
  std::string_view name;  // stem name (cut and without its full stop) or variable name
  pattern::Target target;
  const char* subject = nullptr;  // every byte; null when omitted
  std::size_t subject_length = 0;
  std::size_t start_offset = 0;
  unsigned options = 0;  // pattern::exec_option bits
  std::string_view letters;  // the options argument as given, the function's own letters among them
  bool own_letters = false;  // whether any of the function's own letters is given
  bool from_file = false;  // letter F: the subject argument names a file (subject is its name until read)
  unsigned long limit = 0;  // most matches wanted; 0 for all

  bool has_letter(char letter) const noexcept { return letters.find(letter) != std::string_view::npos; }
};

// The index of an argument a function does not take.
inline constexpr ULONG kNoArgument = ~ULONG{0};

struct MatchLayout {
  ULONG name;     // index of each argument, 0-based
  ULONG handle;
  ULONG subject;
  ULONG start;
  ULONG options;
  bool stem;      // whether the name is a stem name (cut, full stop removed)
  ULONG limit = kNoArgument;
  std::string_view letters = {};  // the function's own letters, accepted besides A b e g
  FileSubject file = FileSubject::kNone;  // how letter F is taken; refused with kNone
};

// The code of the first failed test ("6", "1", "5", "3", "7"), or kOk when
// every argument is acceptable.  An omitted start (not given, or arriving
// without a string) means 1, while an empty one is refused with "6"; omitted
// or empty options mean none.  The layout's own letters are accepted in the
// options besides A b e g, and F where the layout takes a file.  The limit, absent or empty, means all;
// otherwise it is a whole number of at least 1, read as the start is, or
// the result is "7".
Code read_match_arguments(ULONG argc, const RXSTRING* argv, const MatchLayout& layout, MatchArguments& out) noexcept;

}  // namespace package
