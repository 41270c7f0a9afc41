// The process-wide registry that handle numbers lead to.
//
// A handle's first number is a key issued once per successful PCRECompile,
// counting on from a random origin chosen once per process (keys wrap
// within 1..kMaxHandleNumber), so that a handle from another process or
// typed by hand almost surely names nothing;
// its second is the number of the match data (study data or JIT code) of
// the compiled object the key leads to, or 0.  Numbers are never addresses: a forged or stale number is looked up
// and simply not found.  Lookups are O(1) and lock-free; issuing and
// freeing take a mutex held only for a few stores.
//
// Compiled objects are shared: a second compilation of the same text with
// the same options and tables gets a new key for the object already made,
// so repeated compilations cost 4 bytes each.
//
// Freeing a key (PCREFree) makes it name nothing, for good: keys are never
// issued twice.  An object lives while a key names it or a call holds it.
// A call holds it through its thread's hazard slot, or a reference count
// when that slot is taken, set by acquire() and validated against the key
// afterwards; the object records themselves
// (and the chunks of the key table) are recycled, never returned to the
// heap, so a thread that read a key just before it was freed may still
// touch the record's count and then sees that the key no longer names it.
// What a freed object owned (the library's compiled code, its text in the
// deduplication map) is released when the last holder lets go.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "pattern/backend.h"

namespace pattern {

struct Compiled {
  std::uint32_t id;        // this record's number, for the record's whole life
  // Which of the patterns this record has held it holds: never the same
  // twice in a process, so that what a thread keeps of a pattern (a read
  // replacement) is known for that pattern's and no recycled record's.
  std::uint64_t generation;
  backend::Code* code;
  std::uint32_t study_id;  // 0 exactly when the code has no match data
  unsigned options;        // the package's compile options
  const unsigned char* tables;
  // 1 while any key names the object, plus one per holder; 0 once released.
  std::atomic<std::uint32_t> references;
  std::uint32_t keys;      // keys naming it; under the registry's lock
  const std::string* text_entry;  // its key in the deduplication map; under the lock
  Compiled* next_spare;    // the list of released records; under the lock
};

// Largest number a handle may carry.
inline constexpr std::uint32_t kMaxHandleNumber = 0x7FFFFFFF;

enum class IssueStatus { kIssued, kNotFound, kFull, kNoMemory };

struct Issued {
  std::uint32_t key = 0;
  std::uint32_t study = 0;
};

// Issues a new key for the object compiled earlier from exactly this text,
// options and tables; kNotFound when there is none.
IssueStatus issue_existing(std::string_view text, unsigned options, const unsigned char* tables,
                           Issued& out) noexcept;

// Records `code` (ownership passes) as compiled from this text, options
// and tables and issues a key for it.  When another thread recorded the
// same first, `code` is released and the key leads to that object.  On any
// failure `code` is released.
IssueStatus issue_new(std::string_view text, unsigned options, const unsigned char* tables, backend::Code* code,
                      Issued& out) noexcept;

// A thread's hazard slot (inside the registry).
struct Hazard;

// The object a key leads to, held until the caller gives it back with
// release(object, hazard); null for a key never issued or freed.  It is
// held by the calling thread's hazard slot when that is free (`hazard`
// names it; no write to memory other threads use), else by a reference
// (`hazard` null).  A hazard is given back by the thread that took it,
// or by another while that thread still runs.
const Compiled* acquire(std::int64_t key, Hazard*& hazard) noexcept;

// Another reference to an object the caller already holds.
void retain(const Compiled* object) noexcept;

// Gives back a hazard or, with `hazard` null, a reference.  When the last
// is gone the object's code is released, at the latest by the next
// release or free once no hazard slot names the object any more.
void release(const Compiled* object, Hazard* hazard) noexcept;

// Frees `key` when it is issued and not yet freed and `study` is 0 or the
// study number of its object; false otherwise.  The object goes when its
// last key is freed and no call holds it.
bool free_key(std::int64_t key, std::int64_t study) noexcept;

// The key issued last in this process, 0 before the first.
std::uint32_t last_key() noexcept;

// The object a key leads to, without a reference: only for checks made
// while no thread can free that key.
const Compiled* find_key(std::int64_t key) noexcept;

}  // namespace pattern
