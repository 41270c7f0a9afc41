/*
 * Scans the text once from left to right, gathering digits in 64 bits and clamping only at the
 * end; where the scan stops decides the result, and value is written even when that is false.
 */
#include "pattern/number.h"

#include <cctype>

namespace pattern {
namespace {

int digit_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Above every base up to 36, so the digit loop stops here.
  return 99;
}

}  // namespace

bool read_whole_number(std::string_view text, int base, std::int64_t& value) noexcept {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Without a hex digit behind it, as in "0xg", only the 0 is read and the x stops the scan.
  if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      digit_value(static_cast<unsigned char>(text[i + 2])) < base) {
    i += 2;
  }
  std::size_t digits_from = i;
  std::int64_t magnitude = 0;
  constexpr std::int64_t kSaturated = std::int64_t{1} << 40;  // beyond any 32-bit value
  for (; i < text.size(); ++i) {
    int d = digit_value(static_cast<unsigned char>(text[i]));
    if (d >= base) break;
    // Past the cap further digits are still consumed but no longer added, so a long number cannot
    // overflow.
    if (magnitude < kSaturated) magnitude = magnitude * base + d;
  }
  if (i == digits_from) {  // no digits: strtol consumes nothing
    value = 0;
    return text.empty();
  }
  std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT32_MAX) signed_value = INT32_MAX;
  if (signed_value < INT32_MIN) signed_value = INT32_MIN;
  value = signed_value;
  return i == text.size();
}

}  // namespace pattern
