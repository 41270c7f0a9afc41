// The call frame shared by every exported function: the argument count
// test, reading arguments, and writing the result.
#pragma once

#include <cstring>
#include <string_view>

#include "package/codes.h"
#include "package/function_table.h"
#include "package/rexx.h"
#include "pattern/budget.h"

#define TOLMABIN_EXPORT extern "C" __attribute__((visibility("default")))

// The handler form of every exported function.
#define TOLMABIN_HANDLER(name) \
  TOLMABIN_EXPORT APIRET APIENTRY name(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result)

namespace package {

// What the interpreter turns into REXX error 40, "incorrect call to routine".
inline constexpr APIRET kIncorrectCall = 40;
inline constexpr APIRET kDone = 0;

// Size of the result buffer the interpreter passes in: longer results are
// given a buffer from RexxAllocateMemory.
inline constexpr std::size_t kResultBufferSize = 256;

// The longest value the package gives Regina (a variable, a result); longer
// ones give "-2".  Regina 3.6 holds a string of 2,147,483,638 bytes but
// crashes when it concatenates one of that length (even with ''), and
// concatenating one of 2,147,483,637 bytes with anything longer than ''
// crashes it too: its string header is added to the length in an int.
// The limit stays 1,013 bytes below, so that a program can append some
// text to the longest value, and a release with a larger header (3.9.5 was
// not measured) holds it as well.
inline constexpr std::size_t kMaxStringLength = 2147482624;

// Whether `argc` is one of the counts `function` accepts.  Tested before
// anything else; a refused call must leave the result untouched.
// Inline: it is the first step of every call.
inline bool accepts(Function function, ULONG argc) noexcept {
  const FunctionEntry& entry = kFunctionTable[static_cast<unsigned>(function)];
  // Every call but the one that reads it starts a new failure record and
  // a new work budget.
  if (function != Function::kLastError) pattern::begin_call();
  return argc >= entry.min_args && argc <= entry.max_args;
}

// Argument `index` (0-based) as text: up to its first NUL, never beyond its
// strlength.  Omitted arguments, inner ones that arrive without a string and
// trailing ones the interpreter dropped from the count alike, read as empty.
// Inline: a matching call reads four or five arguments.
inline std::string_view argument(ULONG argc, const RXSTRING* argv, ULONG index) noexcept {
  if (index >= argc || argv[index].strptr == nullptr) return {};
  const char* text = argv[index].strptr;
  std::size_t size = argv[index].strlength;
  // Most arguments read this way are a few characters (a stem name, exec
  // letters): a loop costs less than a call of memchr for them.
  constexpr std::size_t kShort = 16;
  if (size <= kShort) {
    std::size_t length = 0;
    while (length < size && text[length] != '\0') ++length;
    return {text, length};
  }
  const void* nul = std::memchr(text, '\0', size);
  std::size_t length = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
  return {text, length};
}

// Whether argument `index` is present and not empty.
inline bool present(ULONG argc, const RXSTRING* argv, ULONG index) noexcept {
  return !argument(argc, argv, index).empty();
}

// Argument `index` with every byte, NUL bytes included: pointer and length
// as the interpreter passed them.  The pointer is null for an omitted one.
struct Bytes {
  const char* data;
  std::size_t size;
};
inline Bytes argument_bytes(ULONG argc, const RXSTRING* argv, ULONG index) noexcept {
  if (index >= argc) return {nullptr, 0};
  return {argv[index].strptr, argv[index].strptr != nullptr ? argv[index].strlength : 0};
}

// Writes `text` and a NUL as the function's value and returns kDone.  In
// place when it fits the interpreter's buffer; otherwise in a buffer from
// RexxAllocateMemory, and cut to what fits in place if that fails.  A text
// longer than kMaxStringLength is replaced by "-2".
APIRET reply(PRXSTRING result, std::string_view text) noexcept;

// Writes the text of a result code as the function's value, and keeps the
// calling thread's failure record in step: cleared by an answer that is no
// failure, "NOMEMORY" for a "-2" that recorded no reason.
APIRET reply(PRXSTRING result, Code code) noexcept;

}  // namespace package
