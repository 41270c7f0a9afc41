#include "pattern/tables.h"

#include <atomic>
#include <clocale>
#include <locale.h>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "pattern/backend.h"

namespace pattern {
namespace {

// Size of the block the library makes: lower-case map, case-flip map,
// character-class bits and character types (256 + 256 + 320 + 256).
constexpr std::size_t kTablesLength = backend::kTablesLength;

std::atomic<const unsigned char*> g_current{nullptr};

// Serialises PCREInit calls so that selecting the locale and building tables
// under it are not interleaved with another thread's selection.
std::mutex g_init_mutex;

// Every distinct set ever installed; never shrinks, so no set that a
// compiled pattern references is ever released.
std::vector<const unsigned char*>& kept_sets() {
  static auto* sets = new std::vector<const unsigned char*>();
  return *sets;
}

// Returns the kept set equal to `fresh`, releasing `fresh`, or keeps `fresh`.
// Null when `fresh` cannot be kept for lack of memory.
const unsigned char* keep(const unsigned char* fresh) {
  for (const unsigned char* kept : kept_sets()) {
    if (std::memcmp(kept, fresh, kTablesLength) == 0) {
      backend::release_tables(fresh);
      return kept;
    }
  }
  try {
    kept_sets().push_back(fresh);
  } catch (const std::bad_alloc&) {
    backend::release_tables(fresh);
    return nullptr;
  }
  return fresh;
}

// The library classifies bytes with isalpha() and friends, which read
// tables that glibc caches per thread and refreshes only when that thread
// itself changes its locale: on a thread that saw an earlier locale, and
// after setlocale named the locale already in force, the cache may still
// hold the old one.  A copy of the global locale made current for the call
// gives the tables of the locale just selected on every thread.
const unsigned char* make_tables_under_global_locale() {
  locale_t selected = duplocale(LC_GLOBAL_LOCALE);
  if (selected == static_cast<locale_t>(0)) return backend::make_tables();
  locale_t previous = uselocale(selected);
  const unsigned char* tables = backend::make_tables();
  uselocale(previous);
  freelocale(selected);
  return tables;
}

}  // namespace

const unsigned char* current_tables() noexcept {
  return g_current.load(std::memory_order_acquire);
}

void reset_tables() noexcept { g_current.store(nullptr, std::memory_order_release); }

std::string select_locale(const char* locale) noexcept {
  try {
    std::lock_guard<std::mutex> lock(g_init_mutex);
    const char* selected = std::setlocale(LC_ALL, locale);
    if (selected == nullptr) selected = std::setlocale(LC_ALL, "C");
    // Copy before anything else can call setlocale and overwrite its buffer.
    std::string name = selected != nullptr ? selected : "C";
    const unsigned char* fresh = make_tables_under_global_locale();
    g_current.store(fresh != nullptr ? keep(fresh) : nullptr, std::memory_order_release);
    return name;
  } catch (...) {
    // Only std::string or the mutex can throw here; the slot is left empty
    // as when no tables could be made.
    g_current.store(nullptr, std::memory_order_release);
    return "C";
  }
}

}  // namespace pattern
