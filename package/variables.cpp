#include "package/variables.h"

#include <charconv>
#include <cstdio>

namespace package {
namespace {

constexpr std::size_t kElementNameSize = 512;
constexpr std::size_t kNumberTextSize = 32;

ULONG pool_set(const char* name, std::size_t name_length, std::string_view value) {
  SHVBLOCK block{};
  block.shvnext = nullptr;
  block.shvname.strptr = const_cast<char*>(name);
  block.shvname.strlength = name_length;
  block.shvvalue.strptr = const_cast<char*>(value.data());
  block.shvvalue.strlength = value.size();
  block.shvvaluelen = value.size();
  block.shvcode = RXSHV_SYSET;
  block.shvret = 0;
  return RexxVariablePool(&block);
}

}  // namespace

void set_variable(std::string_view name, std::string_view value) noexcept {
  pool_set(name.data(), name.size(), value);
}

bool set_stem_element(std::string_view stem, unsigned long index, std::string_view value) noexcept {
  char name[kElementNameSize];
  int length = std::snprintf(name, sizeof name, "%.*s.%lu", static_cast<int>(stem.size()), stem.data(), index);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof name) return false;
  return pool_set(name, static_cast<std::size_t>(length), value) != RXSHV_BADN;
}

bool set_stem_number(std::string_view stem, unsigned long index, unsigned long value) noexcept {
  char text[kNumberTextSize];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return set_stem_element(stem, index, std::string_view(text, end - text));
}

std::string_view stem_name(std::string_view argument) noexcept {
  std::string_view name = argument.substr(0, kMaxStemName);
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return name;
}

}  // namespace package
