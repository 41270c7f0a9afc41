#include "pattern/quote.h"

#include <algorithm>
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

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Under x, PCRE2 (like Perl) also skips the byte 85 (NEL) outside UTF-8
// mode, and in UTF-8 mode the characters U+0085, U+200E, U+200F, U+2028
// and U+2029.  A backslash cannot keep them, since it would split a UTF-8
// character in one mode or leave the byte 85 bare in the other; \Q...\E
// around the whole run of bytes above 127 keeps them literal in both.
bool run_needs_quoting(std::string_view run) {
  for (std::size_t i = 0; i < run.size(); ++i) {
    auto c = static_cast<unsigned char>(run[i]);
    if (c == 0x85) return true;
    if (c == 0xE2 && i + 2 < run.size() && static_cast<unsigned char>(run[i + 1]) == 0x80) {
      auto third = static_cast<unsigned char>(run[i + 2]);
      if (third == 0x8E || third == 0x8F || third == 0xA8 || third == 0xA9) return true;
    }
  }
  return false;
}

constexpr std::string_view kQuoteStart = "\\Q";
constexpr std::string_view kQuoteEnd = "\\E";

// The run of bytes above 127 that begins at `at`.
std::string_view run_at(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && !is_ascii(text[end])) ++end;
  return text.substr(at, end - at);
}

}  // namespace

std::size_t quoted_length(std::string_view text) noexcept {
  std::size_t length = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!is_ascii(c)) {
      std::string_view run = run_at(text, i);
      if (run_needs_quoting(run)) length += kQuoteStart.size() + kQuoteEnd.size();
      i += run.size() - 1;
    } else if (c == '\0') {
      length += kQuotedNul.size() - 1;
    } else if (needs_backslash(static_cast<unsigned char>(c))) {
      ++length;
    }
  }
  return length;
}

void quote_into(std::string_view text, char* out) noexcept {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!is_ascii(c)) {
      std::string_view run = run_at(text, i);
      bool quoted = run_needs_quoting(run);
      if (quoted) out = std::copy(kQuoteStart.begin(), kQuoteStart.end(), out);
      out = std::copy(run.begin(), run.end(), out);
      if (quoted) out = std::copy(kQuoteEnd.begin(), kQuoteEnd.end(), out);
      i += run.size() - 1;
      continue;
    }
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
