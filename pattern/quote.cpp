#include "pattern/quote.h"

#include <cstring>

namespace pattern {
namespace {

constexpr std::string_view kQuotedNul = "\\x00";

// ASCII punctuation, space and the five control characters that are white
// space; spelt out so that no locale changes the answer.
bool needs_backslash(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~') || c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::size_t quoted_length(std::string_view text) noexcept {
  std::size_t length = text.size();
  for (char c : text) {
    if (c == '\0') {
      length += kQuotedNul.size() - 1;
    } else if (needs_backslash(static_cast<unsigned char>(c))) {
      ++length;
    }
  }
  return length;
}

void quote_into(std::string_view text, char* out) noexcept {
  for (char c : text) {
    if (c == '\0') {
      std::memcpy(out, kQuotedNul.data(), kQuotedNul.size());
      out += kQuotedNul.size();
      continue;
    }
    if (needs_backslash(static_cast<unsigned char>(c))) *out++ = '\\';
    *out++ = c;
  }
}

}  // namespace pattern
