#include "package/variables.h"

#include <cstring>

namespace package {
namespace {

// Digits of the largest unsigned long and then some.
constexpr std::size_t kNumberTextSize = 32;

ULONG pool_set(const char* name, std::size_t name_length, std::string_view value) {
  SHVBLOCK block;
  block.shvnext = nullptr;
  block.shvname.strptr = const_cast<char*>(name);
  block.shvname.strlength = name_length;
  block.shvvalue.strptr = const_cast<char*>(value.data());
  block.shvvalue.strlength = value.size();
  block.shvnamelen = 0;  // a buffer size for fetches; sets do not read it
  block.shvvaluelen = value.size();
  block.shvcode = RXSHV_SYSET;
  block.shvret = 0;
  return RexxVariablePool(&block);
}

// Writes `value` in decimal, without leading zeros, ending at `end`;
// returns where the digits begin.
char* decimal_before(char* end, unsigned long value) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

}  // namespace

void set_variable(std::string_view name, std::string_view value) noexcept {
  pool_set(name.data(), name.size(), value);
}

void start_stem(StemWriter& writer, std::string_view stem) noexcept {
  // Room behind the prefix for the digits of any index and the NUL.
  if (stem.size() + 1 + kNumberTextSize > sizeof writer.name) {
    writer.prefix_length = 0;
    return;
  }
  std::memcpy(writer.name, stem.data(), stem.size());
  writer.name[stem.size()] = '.';
  writer.prefix_length = stem.size() + 1;
}

bool set_element(StemWriter& writer, unsigned long index, std::string_view value) noexcept {
  if (writer.prefix_length == 0) return false;
  char digits[kNumberTextSize];
  char* end = digits + sizeof digits;
  char* begin = decimal_before(end, index);
  std::size_t count = static_cast<std::size_t>(end - begin);
  std::memcpy(writer.name + writer.prefix_length, begin, count);
  std::size_t length = writer.prefix_length + count;
  writer.name[length] = '\0';
  return pool_set(writer.name, length, value) != RXSHV_BADN;
}

bool set_element_number(StemWriter& writer, unsigned long index, unsigned long value) noexcept {
  char text[kNumberTextSize];
  char* end = text + sizeof text;
  char* begin = decimal_before(end, value);
  return set_element(writer, index, std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

bool set_stem_element(std::string_view stem, unsigned long index, std::string_view value) noexcept {
  StemWriter writer;
  start_stem(writer, stem);
  return set_element(writer, index, value);
}

bool set_stem_number(std::string_view stem, unsigned long index, unsigned long value) noexcept {
  StemWriter writer;
  start_stem(writer, stem);
  return set_element_number(writer, index, value);
}

std::string_view stem_name(std::string_view argument) noexcept {
  std::string_view name = argument.substr(0, kMaxStemName);
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return name;
}

}  // namespace package
