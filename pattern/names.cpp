#include "pattern/names.h"

#include <pcre.h>

#include <algorithm>
#include <cstring>

#include "pattern/registry.h"

namespace pattern {

int capture_count(const Target& target) noexcept {
  int count = 0;
  pcre_fullinfo(target.object->code, nullptr, PCRE_INFO_CAPTURECOUNT, &count);
  return count;
}

std::vector<GroupName> group_names(const Target& target) {
  int count = 0;
  int entry_size = 0;
  const unsigned char* table = nullptr;
  const pcre* code = target.object->code;
  pcre_fullinfo(code, nullptr, PCRE_INFO_NAMECOUNT, &count);
  pcre_fullinfo(code, nullptr, PCRE_INFO_NAMEENTRYSIZE, &entry_size);
  pcre_fullinfo(code, nullptr, PCRE_INFO_NAMETABLE, &table);
  std::vector<GroupName> names;
  if (count <= 0 || table == nullptr) return names;
  names.reserve(static_cast<std::size_t>(count));
  // Each entry: the group number in two bytes, most significant first, then
  // the name and a NUL.  The library keeps the table sorted by name.
  for (int i = 0; i < count; ++i) {
    const unsigned char* entry = table + static_cast<std::size_t>(i) * entry_size;
    const char* name = reinterpret_cast<const char*>(entry + 2);
    names.push_back({(entry[0] << 8) | entry[1], std::string_view(name, std::strlen(name))});
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const GroupName& a, const GroupName& b) { return a.number < b.number; });
  return names;
}

}  // namespace pattern
