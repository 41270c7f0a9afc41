// The result codes the functions return as their value, and their texts.
#pragma once

#include <iterator>
#include <string_view>

namespace package {

enum class Code : unsigned {
  kOk,               // "0": done
  kBadLetter,        // "1": a byte among the option letters is no letter of the function
  kNoPattern,        // "2": pattern argument empty, omitted or without its closing delimiter
  kNoName,           // "3": variable or stem name empty or omitted
  kRefused,          // "4": the library refused the pattern (or no memory, or a full registry)
  kBadHandle,        // "5": the handle names nothing
  kBadStart,         // "6": the start is no whole number of at least 1
  kBadLimit,         // "7": the limit is no whole number of at least 1
  kBadReference,     // "8": the replacement names a group the pattern lacks
  kBadRecords,       // "9": a stem of records without a whole count, or a record unset
  kFile,             // "10": the file named could not be read or written (reason in PCRELastError)
  kNoMatch,          // "-1": no match, or a library error of PCREExec
  kFailed,           // "-2": a library error part-way, or no memory
  kBadElementName,   // "100": the interpreter refused a stem element's name
};

// Indexed by Code, in its order.
inline constexpr std::string_view kCodeText[] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "-1", "-2", "100",
};
static_assert(std::size(kCodeText) == static_cast<unsigned>(Code::kBadElementName) + 1,
              "one text for every code");

inline constexpr std::string_view text(Code code) noexcept {
  return kCodeText[static_cast<unsigned>(code)];
}

}  // namespace package
