// What the fuzz targets share: calling an exported handler the way the
// interpreter does, checking the frame's promises on every call, and
// stopping with a message when an answer is one the function may not give.
//
// Outside an interpreter RexxVariablePool answers RXSHV_NOAVL: variables
// are never set, which every handler must survive, and handles are formed
// from the registry's last key instead of being read back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "package/exports.h"
#include "pattern/compile.h"

#if defined(TOLMABIN_FUZZ_PCRE1) || defined(TOLMABIN_FUZZ_CLASSIC)
#include <dlfcn.h>
#include <pcre.h>
#endif

namespace fuzz {

using Handler = APIRET(APIENTRY*)(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING);

// The interpreter's result buffer, and the marker it is filled with so that
// a write beyond the result's NUL shows.
constexpr std::size_t kResultBuffer = 256;
constexpr char kMarker = 0x5A;
constexpr APIRET kIncorrectCall = 40;

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::fuzz::fail(#condition, __FILE__, __LINE__))

// One argument: its bytes with a NUL behind them, as the interpreter passes
// every argument, or omitted (no string at all).
struct Argument {
  std::string bytes;
  bool omitted = false;
};

inline Argument omitted() { return Argument{{}, true}; }

struct Outcome {
  APIRET code = 0;
  std::string result;  // the value when code is 0
};

// Calls `function` with `args` and checks what every handler promises: 40
// leaves the result exactly as passed; 0 writes the value and one NUL, in
// place when it fits, otherwise in memory from RexxAllocateMemory.  The
// arguments must come back unchanged.
inline Outcome call(Handler function, const std::vector<Argument>& args) {
  std::vector<std::string> copies;
  copies.reserve(args.size());
  std::vector<RXSTRING> argv(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    copies.push_back(args[i].bytes);
    argv[i].strptr = args[i].omitted ? nullptr : copies.back().data();
    argv[i].strlength = args[i].omitted ? 0 : copies.back().size();
  }
  char buffer[kResultBuffer];
  std::memset(buffer, kMarker, sizeof buffer);
  RXSTRING result{sizeof buffer, buffer};
  Outcome outcome;
  outcome.code = function("FUZZ", static_cast<ULONG>(argv.size()), argv.data(), "", &result);
  for (std::size_t i = 0; i < args.size(); ++i) {
    FUZZ_CHECK(copies[i] == args[i].bytes);
    FUZZ_CHECK(argv[i].strptr == (args[i].omitted ? nullptr : copies[i].data()));
  }
  if (outcome.code == kIncorrectCall) {
    FUZZ_CHECK(result.strptr == buffer && result.strlength == sizeof buffer);
    for (char byte : buffer) FUZZ_CHECK(byte == kMarker);
    return outcome;
  }
  FUZZ_CHECK(outcome.code == 0);
  FUZZ_CHECK(result.strptr != nullptr);
  FUZZ_CHECK(result.strptr[result.strlength] == '\0');
  outcome.result.assign(result.strptr, result.strlength);
  if (result.strptr == buffer) {
    FUZZ_CHECK(result.strlength < sizeof buffer);
    for (std::size_t i = result.strlength + 1; i < sizeof buffer; ++i) FUZZ_CHECK(buffer[i] == kMarker);
  } else {
    FUZZ_CHECK(result.strlength >= sizeof buffer);
    RexxFreeMemory(result.strptr);
  }
  return outcome;
}

inline bool one_of(std::string_view value, std::initializer_list<std::string_view> allowed) {
  for (std::string_view a : allowed) {
    if (value == a) return true;
  }
  return false;
}

// The text the package reads from an argument: up to its first NUL.
inline std::string_view up_to_nul(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\0'));
}

// strtol as the package's rules name it, over the text up to its first NUL,
// then clamped to 32 bits: the reference the parsers are held to.  False
// unless the whole text is consumed.
inline bool reference_number(std::string_view text, int base, std::int64_t& value) {
  std::string copy(text);
  char* end = nullptr;
  long read = std::strtol(copy.c_str(), &end, base);
  if (end != copy.c_str() + copy.size()) return false;
  if (read > INT32_MAX) read = INT32_MAX;
  if (read < INT32_MIN) read = INT32_MIN;
  value = read;
  return true;
}

// Splits the fuzzer's input at every byte `separator`.
inline std::vector<std::string> split(const std::uint8_t* data, std::size_t size, char separator) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (static_cast<char>(data[i]) == separator) {
      fields.emplace_back();
    } else {
      fields.back().push_back(static_cast<char>(data[i]));
    }
  }
  return fields;
}

// The handle for `key` and `study`, formed as PCRECompile forms it.
// The handle PCRECompile would give for `argument`; stops the target when
// it is refused.
inline std::string compiled_handle(std::string_view argument) {
  pattern::Delimited delimited;
  FUZZ_CHECK(pattern::parse_delimited(argument, delimited) == pattern::ParseStatus::kOk);
  pattern::CompileResult compiled = pattern::compile(delimited);
  FUZZ_CHECK(compiled.ok);
  return compiled.text;
}

inline std::string handle_text(std::uint32_t key, std::uint32_t study) {
  char text[32];
  std::snprintf(text, sizeof text, "PCRE[%08X:%08X]", static_cast<unsigned>(key), static_cast<unsigned>(study));
  return text;
}

#if defined(TOLMABIN_FUZZ_PCRE1) || defined(TOLMABIN_FUZZ_CLASSIC)
// PCRE 8.39 (Debian's 2:8.39-15) grows its list of named groups past 20
// entries with pcre_malloc and does not free it when the pattern then fails
// to compile: /(?<n1>a)...(?<n25>a)(/ loses 640 bytes, in PCRECompile as
// anywhere.  The allocation is recognised by its call site in that build of
// the library and made through named_group_list_allocation, which
// tests/lsan.supp names; every other leak from inside PCRE is still
// reported, and so is this one with another build of the library.  PCRE2
// has no such list and no such fault; the hook is there wherever classic
// PCRE is linked (its own build, and the differential target's reference).
constexpr std::uintptr_t kNamedGroupListSite = 0xc0f7;  // return address of the call

// Kept out of line and without a tail call, so that it shows in the stack.
__attribute__((noinline, disable_tail_calls)) inline void* named_group_list_allocation(std::size_t size) {
  return std::malloc(size);
}

// Where libpcre is loaded.  Asked of its version text, which lies inside
// it: the address of one of its functions may be a stub in the executable.
inline std::uintptr_t pcre_base() {
  static const std::uintptr_t base = [] {
    Dl_info info{};
    return dladdr(pcre_version(), &info) != 0
               ? reinterpret_cast<std::uintptr_t>(info.dli_fbase)
               : std::uintptr_t{0};
  }();
  return base;
}

__attribute__((noinline, disable_tail_calls)) inline void* pcre_allocation(std::size_t size) {
  auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  if (caller == pcre_base() + kNamedGroupListSite) return named_group_list_allocation(size);
  return std::malloc(size);
}

inline bool install_pcre_allocation() {
  pcre_base();
  pcre_malloc = pcre_allocation;
  pcre_stack_malloc = pcre_allocation;
  return true;
}

inline const bool kPcreAllocationInstalled = install_pcre_allocation();
#endif

}  // namespace fuzz
