// The handle text, PCRE[kkkkkkkk:ssssssss]: written and read here only.
//
// The first number is a key the registry issued, the second the number of
// the pattern's match data (study data or JIT code) or 0.  They are keys,
// never addresses: a forged or stale text is looked up and not found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pattern {

// Length of every handle text PCRECompile writes.
inline constexpr std::size_t kHandleLength = 23;

// A handle argument this long or longer is never read.
inline constexpr std::size_t kHandleArgumentLimit = 128;

struct Compiled;
struct Hazard;

// What a handle names: the compiled object, and whether to match with its
// match data.  A Target holds a reference to the object for as long as it
// lives (copies hold their own), so that PCREFree on another thread cannot
// release the object under a call that is matching with it; this is the
// one place where the package ties a release to a scope, because every
// return path of every matching function must give the reference back.
// A Target must not outlive the thread that made it by parse_handle.
struct Target {
  const Compiled* object = nullptr;
  bool studied = false;
  Hazard* hazard = nullptr;  // the slot holding it, or null for a reference

  Target() = default;
  Target(const Target& other) noexcept;
  Target& operator=(const Target& other) noexcept;
  ~Target();
  // Gives the reference back now; the Target names nothing afterwards.
  void reset() noexcept;
};

// The text for `key` and `study`, in upper-case hexadecimal.
std::string format_handle(std::uint32_t key, std::uint32_t study);

// The two numbers of a handle text, without looking them up.  The form
// PCRECompile writes is read in one pass; any other goes by the general
// rules: "PCRE[", a number, optionally a colon and a second number, "]",
// each number as strtol reads base 16 and clamped to 32 bits, an empty or
// missing second number meaning 0.  False for a malformed text or one of
// kHandleArgumentLimit characters or more.
bool read_handle(std::string_view text, std::int64_t& key, std::int64_t& study) noexcept;

// Reads and looks up: false also for a key never issued or freed, and for
// a study number that is neither 0 nor the one of the key's object.  On
// success `target` holds a reference to the object.
bool parse_handle(std::string_view text, Target& target) noexcept;

// The same for a handle argument as the interpreter passed it, every byte:
// read up to its first NUL, the form PCRECompile writes in one pass.  A
// null `bytes` (an omitted argument) names nothing.
bool parse_handle_argument(const char* bytes, std::size_t size, Target& target) noexcept;

// The lookup of parse_handle: false for a key never issued or freed, and
// for a study number that is neither 0 nor the one of the key's object.
// On success `target` holds a reference to the object.
bool look_up(std::int64_t key, std::int64_t study, Target& target) noexcept;

// Frees the key a handle text names (PCREFree): false when parse_handle
// would refuse the text.  Every copy of the text names nothing afterwards.
bool free_handle(std::string_view text) noexcept;

}  // namespace pattern
