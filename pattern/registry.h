// The process-wide registry that handle numbers lead to.
//
// A handle's first number is a key issued once per successful PCRECompile;
// its second is the study number of the compiled object the key leads to,
// or 0.  Numbers are never addresses: a forged or stale number is looked up
// and simply not found.  Lookups are O(1) and lock-free (two acquire loads
// per table); issuing takes a mutex held only for a few stores.
//
// Compiled objects are shared: a second compilation of the same text with
// the same options and tables gets a new key for the object already made,
// so repeated compilations cost 4 bytes each.  Nothing is ever removed.
#pragma once

#include <cstdint>
#include <string_view>

struct real_pcre;
struct pcre_extra;

namespace pattern {

struct Compiled {
  std::uint32_t id;        // set when recorded
  real_pcre* code;
  pcre_extra* extra;       // null when study learnt nothing
  std::uint32_t study_id;  // 0 exactly when extra is null
  int options;             // compile options
  const unsigned char* tables;
};

// Largest number a handle may carry.
inline constexpr std::uint32_t kMaxHandleNumber = 0x7FFFFFFF;

// The object compiled earlier from exactly this text, options and tables,
// or null.  Never blocks for long.
const Compiled* find_compiled(std::string_view text, int options, const unsigned char* tables) noexcept;

// Records `object` (ownership passes) for later find_compiled calls and
// returns the object to use: `object` itself, or one that another thread
// recorded first for the same key, in which case `object` is released.
// Null when no memory is left; `object` is then released.
const Compiled* record_compiled(std::string_view text, Compiled* object) noexcept;

// Issues a new key for `object`; 0 when the registry is full or out of memory.
std::uint32_t issue_key(const Compiled* object) noexcept;

// The object a key leads to, or null for a key never issued.
const Compiled* find_key(std::int64_t key) noexcept;

// Releases a compiled object that was never recorded.
void release_compiled(Compiled* object) noexcept;

}  // namespace pattern
