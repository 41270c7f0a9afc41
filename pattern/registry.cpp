#include "pattern/registry.h"

#include <pcre.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace pattern {
namespace {

// A sparse array of 2^31 atomic slots: a fixed top level of chunk pointers
// and chunks of kChunkSize slots made on first use.  Readers never lock;
// a chunk, once published, is never moved or freed.
constexpr unsigned kChunkBits = 16;
constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
constexpr std::uint32_t kTopSize = (kMaxHandleNumber >> kChunkBits) + 1;

template <typename T>
struct SlotTable {
  std::atomic<std::atomic<T>*> chunks[kTopSize];
};

template <typename T>
T load_slot(const SlotTable<T>& table, std::uint32_t index) {
  std::atomic<T>* chunk = table.chunks[index >> kChunkBits].load(std::memory_order_acquire);
  return chunk != nullptr ? chunk[index & (kChunkSize - 1)].load(std::memory_order_acquire) : T{};
}

// Caller holds g_mutex.  False when no memory is left for a new chunk.
template <typename T>
bool store_slot(SlotTable<T>& table, std::uint32_t index, T value) {
  std::atomic<std::atomic<T>*>& top = table.chunks[index >> kChunkBits];
  std::atomic<T>* chunk = top.load(std::memory_order_relaxed);
  if (chunk == nullptr) {
    chunk = new (std::nothrow) std::atomic<T>[kChunkSize]();
    if (chunk == nullptr) return false;
    top.store(chunk, std::memory_order_release);
  }
  chunk[index & (kChunkSize - 1)].store(value, std::memory_order_release);
  return true;
}

// Static storage is zero-initialised, which is the empty state of every
// atomic pointer and id above; the pages are touched only as keys grow.
SlotTable<std::uint32_t> g_keys;          // key -> object id
SlotTable<const Compiled*> g_objects;     // object id -> object
std::mutex g_mutex;                       // guards everything below
std::uint32_t g_last_key = 0;
std::uint32_t g_last_object = 0;
std::uint32_t g_last_study = 0;

std::string dedup_key(std::string_view text, int options, const unsigned char* tables) {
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

}  // namespace

const Compiled* find_compiled(std::string_view text, int options, const unsigned char* tables) noexcept {
  try {
    std::string key = dedup_key(text, options, tables);
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = by_text().find(key);
    return it != by_text().end() ? load_slot(g_objects, it->second) : nullptr;
  } catch (...) {
    return nullptr;  // compiling again is always correct
  }
}

const Compiled* record_compiled(std::string_view text, Compiled* object) noexcept {
  try {
    std::string key = dedup_key(text, object->options, object->tables);
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = by_text().find(key);
    if (it != by_text().end()) {
      release_compiled(object);
      return load_slot(g_objects, it->second);
    }
    if (g_last_object == kMaxHandleNumber) {
      release_compiled(object);
      return nullptr;
    }
    std::uint32_t id = g_last_object + 1;
    object->id = id;
    object->study_id = object->extra != nullptr ? g_last_study + 1 : 0;
    // Into the map first: if it cannot grow, nothing has been published.
    auto inserted = by_text().emplace(std::move(key), id).first;
    if (!store_slot<const Compiled*>(g_objects, id, object)) {
      by_text().erase(inserted);
      release_compiled(object);
      return nullptr;
    }
    g_last_object = id;
    if (object->study_id != 0) g_last_study = object->study_id;
    return object;
  } catch (...) {
    release_compiled(object);
    return nullptr;
  }
}

std::uint32_t issue_key(const Compiled* object) noexcept {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_last_key == kMaxHandleNumber) return 0;
  std::uint32_t key = g_last_key + 1;
  if (!store_slot<std::uint32_t>(g_keys, key, object->id)) return 0;
  g_last_key = key;
  return key;
}

const Compiled* find_key(std::int64_t key) noexcept {
  if (key < 1 || key > kMaxHandleNumber) return nullptr;
  std::uint32_t id = load_slot(g_keys, static_cast<std::uint32_t>(key));
  return id != 0 ? load_slot(g_objects, id) : nullptr;
}

void release_compiled(Compiled* object) noexcept {
  if (object == nullptr) return;
  if (object->extra != nullptr) pcre_free_study(object->extra);
  pcre_free(object->code);
  delete object;
}

}  // namespace pattern
