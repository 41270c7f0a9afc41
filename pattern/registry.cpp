#include "pattern/registry.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <unordered_map>

namespace pattern {

// Each thread's one hazard slot; see own_hazard.
struct Hazard {
  std::atomic<const Compiled*> held{nullptr};
  std::atomic<bool> owned{false};
  Hazard* next = nullptr;  // fixed once the slot is on the list
};

namespace {

// A sparse array of 2^31 atomic slots: a fixed top level of chunk pointers
// and chunks of kChunkSize slots made on first use.  Readers never lock.
constexpr unsigned kChunkBits = 16;
constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
constexpr std::uint32_t kTopSize = (kMaxHandleNumber >> kChunkBits) + 1;

template <typename T>
struct SlotTable {
  std::atomic<std::atomic<T>*> chunks[kTopSize];
};

std::uint32_t chunk_of(std::uint32_t index) { return index >> kChunkBits; }
std::uint32_t slot_of(std::uint32_t index) { return index & (kChunkSize - 1); }

template <typename T>
T load_slot(const SlotTable<T>& table, std::uint32_t index) {
  std::atomic<T>* chunk = table.chunks[chunk_of(index)].load(std::memory_order_acquire);
  return chunk != nullptr ? chunk[slot_of(index)].load(std::memory_order_acquire) : T{};
}

// Static storage is zero-initialised, which is the empty state of every
// atomic pointer, id and count below; the pages are touched only as keys
// grow.
SlotTable<std::uint32_t> g_keys;          // key -> object id
SlotTable<Compiled*> g_objects;           // object id -> its record, for good
std::mutex g_mutex;                       // guards everything below
std::uint32_t g_last_key = 0;  // slot of the last key issued
std::uint32_t g_last_object = 0;
std::uint32_t g_last_study = 0;
std::uint64_t g_last_generation = 0;
Compiled* g_spare_objects = nullptr;      // released records, linked by next_spare
// Keys still issued in each chunk of g_keys.  A chunk whose keys were all
// issued and all freed holds only zeros and no key will ever lead into it
// again, so it is taken out of g_keys and kept for a later range: a reader
// that loaded its address just before sees a zero or a value it then fails
// to validate, never freed memory.
std::uint32_t g_live_keys[kTopSize];
std::atomic<std::uint32_t>* g_spare_chunks[kTopSize];
std::uint32_t g_spare_chunk_count = 0;

// Keys run on from a random origin, one per process, wrapping within
// 1..kMaxHandleNumber: the n-th key issued (n from 1) is in slot n, and a
// handle saved by another process, or typed by hand, almost surely names a
// slot never filled.
std::uint32_t key_origin() {
  static const std::uint32_t origin = [] {
    // A test that forms handles without reading them back fixes the
    // origin; an empty or malformed value is no origin.
    if (const char* fixed = std::getenv("TOLMABIN_KEY_ORIGIN")) {
      char* end = nullptr;
      unsigned long value = std::strtoul(fixed, &end, 16);
      if (end != fixed && *end == '\0' && value >= 1 && value <= kMaxHandleNumber) {
        return static_cast<std::uint32_t>(value);
      }
    }
    std::uint64_t seed = 0;
    try {
      std::random_device device;
      seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
      // No source of randomness: the clock still differs between processes.
      seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             reinterpret_cast<std::uintptr_t>(&seed);
    }
    return static_cast<std::uint32_t>(seed % kMaxHandleNumber) + 1;
  }();
  return origin;
}

// Both within 1..kMaxHandleNumber; sums stay below 2^32.
std::uint32_t key_of_slot(std::uint32_t slot) {
  std::uint32_t key = key_origin() + (slot - 1);
  return key > kMaxHandleNumber ? key - kMaxHandleNumber : key;
}

std::uint32_t slot_of_key(std::uint32_t key) {
  std::uint32_t origin = key_origin();
  return key >= origin ? key - origin + 1 : key + (kMaxHandleNumber - origin) + 1;
}

std::string dedup_key(std::string_view text, unsigned options, const unsigned char* tables) {
  std::string key;
  key.reserve(text.size() + sizeof options + sizeof tables);
  key.append(reinterpret_cast<const char*>(&options), sizeof options);
  key.append(reinterpret_cast<const char*>(&tables), sizeof tables);
  key.append(text);
  return key;
}

std::unordered_map<std::string, std::uint32_t>& by_text() {
  static auto* map = new std::unordered_map<std::string, std::uint32_t>();
  return *map;
}

// Caller holds g_mutex.  A chunk of zeros, recycled or new; null when no
// memory is left.
std::atomic<std::uint32_t>* take_key_chunk() {
  if (g_spare_chunk_count == 0) return new (std::nothrow) std::atomic<std::uint32_t>[kChunkSize]();
  std::atomic<std::uint32_t>* chunk = g_spare_chunks[--g_spare_chunk_count];
  // Stale readers may still read it, so even zeroing is done atomically.
  for (std::uint32_t i = 0; i < kChunkSize; ++i) chunk[i].store(0, std::memory_order_relaxed);
  return chunk;
}

// Caller holds g_mutex.  Retires chunk `c` of g_keys when none of its keys
// is issued any longer and no later key can be issued into it.
void retire_key_chunk_if_done(std::uint32_t c) {
  if (g_live_keys[c] != 0 || chunk_of(g_last_key) == c) return;
  std::atomic<std::uint32_t>* chunk = g_keys.chunks[c].load(std::memory_order_relaxed);
  if (chunk == nullptr) return;
  g_keys.chunks[c].store(nullptr, std::memory_order_seq_cst);
  g_spare_chunks[g_spare_chunk_count++] = chunk;
}

// Caller holds g_mutex.  Issues the next key for `object`.
IssueStatus issue_key(Compiled* object, std::uint32_t& key) {
  if (g_last_key == kMaxHandleNumber) return IssueStatus::kFull;
  std::uint32_t next = g_last_key + 1;
  std::uint32_t c = chunk_of(next);
  std::atomic<std::uint32_t>* chunk = g_keys.chunks[c].load(std::memory_order_relaxed);
  if (chunk == nullptr) {
    chunk = take_key_chunk();
    if (chunk == nullptr) return IssueStatus::kNoMemory;
    g_keys.chunks[c].store(chunk, std::memory_order_release);
  }
  chunk[slot_of(next)].store(object->id, std::memory_order_release);
  std::uint32_t previous_chunk = chunk_of(g_last_key);
  g_last_key = next;
  if (previous_chunk != c) retire_key_chunk_if_done(previous_chunk);
  ++g_live_keys[c];
  ++object->keys;
  key = key_of_slot(next);
  return IssueStatus::kIssued;
}

// Caller holds g_mutex.  A record for `code`, recycled or new, with the
// registry's reference taken and no key yet; null when none can be had.
Compiled* take_record(backend::Code* code, unsigned options, const unsigned char* tables) {
  Compiled* record = g_spare_objects;
  if (record != nullptr) {
    g_spare_objects = record->next_spare;
  } else {
    if (g_last_object == kMaxHandleNumber) return nullptr;
    std::uint32_t id = g_last_object + 1;
    std::atomic<std::atomic<Compiled*>*>& top = g_objects.chunks[chunk_of(id)];
    std::atomic<Compiled*>* chunk = top.load(std::memory_order_relaxed);
    if (chunk == nullptr) {
      chunk = new (std::nothrow) std::atomic<Compiled*>[kChunkSize]();
      if (chunk == nullptr) return nullptr;
      top.store(chunk, std::memory_order_release);
    }
    record = new (std::nothrow) Compiled{id, 0, nullptr, 0, 0, nullptr, {0}, 0, nullptr, nullptr};
    if (record == nullptr) return nullptr;
    chunk[slot_of(id)].store(record, std::memory_order_release);
    g_last_object = id;
  }
  record->generation = ++g_last_generation;
  record->code = code;
  record->options = options;
  record->tables = tables;
  record->study_id = backend::has_match_data(code) ? g_last_study + 1 : 0;
  record->keys = 0;
  record->text_entry = nullptr;
  record->next_spare = nullptr;
  // Published last: a stale reader that finds the count above 0 from here
  // on sees these fields, and the key it came by no longer naming it.
  record->references.store(1, std::memory_order_seq_cst);
  return record;
}

// Caller holds g_mutex.  Puts a record whose count reached 0 on the list.
void recycle_record(Compiled* record) {
  record->code = nullptr;
  record->next_spare = g_spare_objects;
  g_spare_objects = record;
}

// Each thread's one hazard slot.  A call that holds a single object, as
// every matching call does, announces it here instead of counting it: a
// store to the thread's own slot where a count would be a write to a cache
// line every thread matching the same pattern shares.  Slots are never
// freed; a thread that ends leaves its slot for the next thread to adopt.
std::atomic<Hazard*> g_hazards{nullptr};
// Records whose count reached 0 while a hazard slot still named them,
// linked by next_spare; under g_mutex.  The count tells holders that a
// release may be waiting for them.
Compiled* g_retired = nullptr;
std::atomic<std::uint32_t> g_retired_count{0};

// The calling thread's slot, as plain data at a fixed offset from the
// thread pointer (see the backends' thread state): the per-call read is one
// load.  The owner below, a thread_local with a destructor, is made once
// per thread to give the slot up when the thread ends.
__attribute__((tls_model("initial-exec"))) thread_local Hazard* thread_hazard = nullptr;

struct HazardOwner {
  ~HazardOwner() {
    if (thread_hazard != nullptr) thread_hazard->owned.store(false, std::memory_order_release);
    thread_hazard = nullptr;
  }
};

Hazard* adopt_hazard(Hazard* h) {
  thread_local HazardOwner owner;
  (void)owner;
  thread_hazard = h;
  return h;
}

// The calling thread's slot, or null when none can be had.
Hazard* own_hazard() noexcept {
  if (Hazard* own = thread_hazard) return own;
  for (Hazard* h = g_hazards.load(std::memory_order_acquire); h != nullptr; h = h->next) {
    bool taken = false;
    if (h->held.load(std::memory_order_seq_cst) == nullptr &&
        h->owned.compare_exchange_strong(taken, true, std::memory_order_acq_rel)) {
      return adopt_hazard(h);
    }
  }
  auto* h = new (std::nothrow) Hazard;
  if (h == nullptr) return nullptr;
  h->owned.store(true, std::memory_order_relaxed);
  Hazard* head = g_hazards.load(std::memory_order_relaxed);
  do {
    h->next = head;
  } while (!g_hazards.compare_exchange_weak(head, h, std::memory_order_acq_rel));
  return adopt_hazard(h);
}

bool announced(const Compiled* record) {
  for (Hazard* h = g_hazards.load(std::memory_order_acquire); h != nullptr; h = h->next) {
    if (h->held.load(std::memory_order_seq_cst) == record) return true;
  }
  return false;
}

// Caller holds g_mutex.  Releases the code of a record whose count is 0
// and makes it spare, unless a hazard slot names it: then it waits among
// the retired ones.
void destroy_or_retire(Compiled* record) {
  if (announced(record)) {
    record->next_spare = g_retired;
    g_retired = record;
    g_retired_count.fetch_add(1, std::memory_order_seq_cst);
    return;
  }
  backend::release(record->code);
  recycle_record(record);
}

// Caller holds g_mutex.  Destroys the retired records no slot names now.
void reclaim_retired() {
  Compiled** link = &g_retired;
  while (*link != nullptr) {
    Compiled* record = *link;
    if (announced(record)) {
      link = &record->next_spare;
      continue;
    }
    *link = record->next_spare;
    g_retired_count.fetch_sub(1, std::memory_order_seq_cst);
    backend::release(record->code);
    recycle_record(record);
  }
}

// The object a key leads to, found but not yet held.
struct Found {
  Compiled* object = nullptr;
  std::atomic<std::uint32_t>* chunk = nullptr;
  std::uint32_t id = 0;
};

bool find(std::uint32_t index, Found& found) {
  found.chunk = g_keys.chunks[chunk_of(index)].load(std::memory_order_seq_cst);
  if (found.chunk == nullptr) return false;
  found.id = found.chunk[slot_of(index)].load(std::memory_order_seq_cst);
  if (found.id == 0) return false;
  found.object = load_slot(g_objects, found.id);
  return found.object != nullptr;
}

// Whether the key still leads to what `find` found.  A freed key's slot
// is 0 for good, and a chunk once retired never returns to its place, so
// a record recycled for another pattern never passes.
bool still_found(std::uint32_t index, const Found& found) {
  return g_keys.chunks[chunk_of(index)].load(std::memory_order_seq_cst) == found.chunk &&
         found.chunk[slot_of(index)].load(std::memory_order_seq_cst) == found.id;
}

}  // namespace

IssueStatus issue_existing(std::string_view text, unsigned options, const unsigned char* tables,
                           Issued& out) noexcept {
  try {
    std::string key = dedup_key(text, options, tables);
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = by_text().find(key);
    if (it == by_text().end()) return IssueStatus::kNotFound;
    Compiled* object = load_slot(g_objects, it->second);
    IssueStatus status = issue_key(object, out.key);
    out.study = object->study_id;
    return status;
  } catch (...) {
    return IssueStatus::kNotFound;  // compiling again is always correct
  }
}

IssueStatus issue_new(std::string_view text, unsigned options, const unsigned char* tables, backend::Code* code,
                      Issued& out) noexcept {
  try {
    std::string key = dedup_key(text, options, tables);
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = by_text().find(key);
    if (it != by_text().end()) {
      backend::release(code);
      Compiled* object = load_slot(g_objects, it->second);
      IssueStatus status = issue_key(object, out.key);
      out.study = object->study_id;
      return status;
    }
    // Into the map first: if it cannot grow, nothing has been published.
    auto inserted = by_text().emplace(std::move(key), 0).first;
    Compiled* object = take_record(code, options, tables);
    if (object == nullptr) {
      by_text().erase(inserted);
      backend::release(code);
      return IssueStatus::kNoMemory;
    }
    IssueStatus status = issue_key(object, out.key);
    if (status != IssueStatus::kIssued) {
      by_text().erase(inserted);
      object->references.store(0, std::memory_order_seq_cst);
      backend::release(code);
      recycle_record(object);
      return status;
    }
    inserted->second = object->id;
    object->text_entry = &inserted->first;
    if (object->study_id != 0) g_last_study = object->study_id;
    out.study = object->study_id;
    return IssueStatus::kIssued;
  } catch (...) {
    backend::release(code);
    return IssueStatus::kNoMemory;
  }
}

namespace {

// The key the calling thread looked up last and where it led: a program
// matches with one pattern call after call, and this spares those calls
// the walk from the key to its record.  Only a shortcut of `find`: what it
// gives is held and validated by still_found exactly as a fresh find's
// answer is, so a key freed since (its slot 0 for good) or a chunk retired
// since fails as it would, and a record recycled for another pattern is
// never reached through a key that no longer names it.  Plain data at a
// fixed offset from the thread pointer (see the backends' thread state).
struct LastLookup {
  std::int64_t key;
  std::uint32_t index;
  Found found;
};

__attribute__((tls_model("initial-exec"))) thread_local LastLookup last_lookup{};

// The record `key` leads to, found but not yet held; false when it names
// nothing now.
bool find_key_record(std::int64_t key, std::uint32_t& index, Found& found) {
  LastLookup& last = last_lookup;
  if (last.key == key && last.found.object != nullptr) {
    index = last.index;
    found = last.found;
    return true;
  }
  index = slot_of_key(static_cast<std::uint32_t>(key));
  if (!find(index, found)) return false;
  last.key = key;
  last.index = index;
  last.found = found;
  return true;
}

}  // namespace

const Compiled* acquire(std::int64_t key, Hazard*& hazard) noexcept {
  hazard = nullptr;
  if (key < 1 || key > kMaxHandleNumber) return nullptr;
  std::uint32_t index = 0;
  Found found;
  if (!find_key_record(key, index, found)) return nullptr;
  Compiled* object = found.object;
  Hazard* own = own_hazard();
  if (own != nullptr && own->held.load(std::memory_order_relaxed) == nullptr) {
    // Announced first, then checked: a free of the key either comes after
    // the check, and its release then sees the slot, or before, and the
    // check fails.
    own->held.store(object, std::memory_order_seq_cst);
    if (still_found(index, found)) {
      hazard = own;
      return object;
    }
    own->held.store(nullptr, std::memory_order_seq_cst);
    last_lookup.found.object = nullptr;
    return nullptr;
  }
  // A count of 0 is a released record; it is never raised from there.
  std::uint32_t count = object->references.load(std::memory_order_seq_cst);
  do {
    if (count == 0) return nullptr;
  } while (!object->references.compare_exchange_weak(count, count + 1, std::memory_order_seq_cst));
  // Held now, but perhaps a record recycled for another pattern.
  if (!still_found(index, found)) {
    release(object, nullptr);
    last_lookup.found.object = nullptr;
    return nullptr;
  }
  return object;
}

void retain(const Compiled* object) noexcept {
  const_cast<Compiled*>(object)->references.fetch_add(1, std::memory_order_seq_cst);
}

void release(const Compiled* object, Hazard* hazard) noexcept {
  if (hazard != nullptr) {
    hazard->held.store(nullptr, std::memory_order_seq_cst);
    if (g_retired_count.load(std::memory_order_seq_cst) != 0) {
      std::lock_guard<std::mutex> lock(g_mutex);
      reclaim_retired();
    }
    return;
  }
  auto* record = const_cast<Compiled*>(object);
  if (record->references.fetch_sub(1, std::memory_order_seq_cst) != 1) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  destroy_or_retire(record);
}

bool free_key(std::int64_t key, std::int64_t study) noexcept {
  if (key < 1 || key > kMaxHandleNumber) return false;
  std::uint32_t index = slot_of_key(static_cast<std::uint32_t>(key));
  Compiled* last = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::atomic<std::uint32_t>* chunk = g_keys.chunks[chunk_of(index)].load(std::memory_order_relaxed);
    if (chunk == nullptr) return false;
    std::uint32_t id = chunk[slot_of(index)].load(std::memory_order_relaxed);
    if (id == 0) return false;
    Compiled* object = load_slot(g_objects, id);
    if (study != 0 && static_cast<std::uint64_t>(study) != object->study_id) return false;
    chunk[slot_of(index)].store(0, std::memory_order_seq_cst);
    if (--g_live_keys[chunk_of(index)] == 0) retire_key_chunk_if_done(chunk_of(index));
    if (--object->keys == 0) {
      // No new key can reach it now; holders keep it until they let go.
      auto& map = by_text();
      map.erase(map.find(*object->text_entry));
      object->text_entry = nullptr;
      last = object;
    }
  }
  if (last != nullptr) release(last, nullptr);
  if (g_retired_count.load(std::memory_order_seq_cst) != 0) {
    std::lock_guard<std::mutex> lock(g_mutex);
    reclaim_retired();
  }
  return true;
}

std::uint32_t last_key() noexcept {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_last_key == 0 ? 0 : key_of_slot(g_last_key);
}

const Compiled* find_key(std::int64_t key) noexcept {
  if (key < 1 || key > kMaxHandleNumber) return nullptr;
  std::uint32_t id = load_slot(g_keys, slot_of_key(static_cast<std::uint32_t>(key)));
  if (id == 0) return nullptr;
  const Compiled* object = load_slot(g_objects, id);
  return object != nullptr && object->references.load() != 0 ? object : nullptr;
}

}  // namespace pattern
