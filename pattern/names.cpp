#include "pattern/names.h"

#include <algorithm>
#include <cstring>

#include "pattern/backend.h"
#include "pattern/registry.h"

namespace pattern {

std::size_t capture_count(const Target& target) noexcept { return backend::capture_count(target.object->code); }

std::vector<GroupName> group_names(const Target& target) {
  backend::NameTable table = backend::name_table(target.object->code);
  std::vector<GroupName> names;
  names.reserve(table.count);
  // Each entry: the group number in two bytes, most significant first, then
  // the name and a NUL.  The library keeps the table sorted by name.
  for (std::size_t i = 0; i < table.count; ++i) {
    const unsigned char* entry = table.entries + i * table.entry_size;
    const char* name = reinterpret_cast<const char*>(entry + 2);
    names.push_back({(entry[0] << 8) | entry[1], std::string_view(name, strnlen(name, table.entry_size - 2))});
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const GroupName& a, const GroupName& b) { return a.number < b.number; });
  return names;
}

}  // namespace pattern
