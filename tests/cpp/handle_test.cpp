// The handle text as read_handle reads it: the issued form, read a word of
// digits at a time, gives what the general rules give for every byte at
// every digit position.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "pattern/handle.h"

namespace {

// The general rules for a text "PCRE[k:s]", written out with strtol.
bool reference_read(const std::string& text, std::int64_t& key, std::int64_t& study) {
  if (text.compare(0, 5, "PCRE[") != 0 || text.back() != ']') return false;
  std::string inner = text.substr(5, text.size() - 6);
  std::size_t colon = inner.find(':');
  auto number = [](const std::string& part, std::int64_t& value) {
    if (part.empty()) return false;
    char* end = nullptr;
    long long read = std::strtoll(part.c_str(), &end, 16);
    if (*end != '\0') return false;
    value = read > 0x7FFFFFFF ? 0x7FFFFFFF : read < -0x7FFFFFFFLL - 1 ? -0x7FFFFFFFLL - 1 : read;
    return true;
  };
  study = 0;
  if (colon != std::string::npos && !number(inner.substr(colon + 1), study) && colon + 1 != inner.size()) {
    return false;
  }
  return number(inner.substr(0, colon), key);
}

TEST(Handle, IssuedFormReadsEveryDigitValue) {
  // Each hexadecimal digit at each position of both numbers.
  const std::string digits = "0123456789ABCDEF";
  for (std::size_t position = 0; position < 16; ++position) {
    for (char d : digits) {
      std::string text = "PCRE[01234567:89ABCDEF]";
      std::size_t at = 5 + position + (position >= 8 ? 1 : 0);
      text[at] = d;
      std::int64_t key = -1, study = -1, want_key = -2, want_study = -2;
      ASSERT_TRUE(pattern::read_handle(text, key, study)) << text;
      ASSERT_TRUE(reference_read(text, want_key, want_study)) << text;
      EXPECT_EQ(key, want_key) << text;
      EXPECT_EQ(study, want_study) << text;
    }
  }
}

TEST(Handle, IssuedFormRefusesEveryOtherByteAsTheRulesDo) {
  // Every byte at each digit position: only a digit, a lower-case one, or
  // what strtol takes at the front of a number ("PCRE[ 1234567:...]",
  // "PCRE[+1234567:...]", "PCRE[-1234567:...]") may be read.
  for (std::size_t position = 0; position < 16; ++position) {
    for (int byte = 1; byte < 256; ++byte) {
      std::string text = "PCRE[FEDCBA98:76543210]";
      std::size_t at = 5 + position + (position >= 8 ? 1 : 0);
      text[at] = static_cast<char>(byte);
      std::int64_t key = -1, study = -1, want_key = -2, want_study = -2;
      bool got = pattern::read_handle(text, key, study);
      bool want = reference_read(text, want_key, want_study);
      ASSERT_EQ(got, want) << "byte " << byte << " at " << position;
      if (got) {
        EXPECT_EQ(key, want_key) << "byte " << byte << " at " << position;
        EXPECT_EQ(study, want_study) << "byte " << byte << " at " << position;
      }
    }
  }
}

TEST(Handle, IssuedFormClampsLikeTheRules) {
  std::int64_t key = 0, study = 0;
  ASSERT_TRUE(pattern::read_handle("PCRE[FFFFFFFF:80000000]", key, study));
  EXPECT_EQ(key, 0x7FFFFFFF);
  EXPECT_EQ(study, 0x7FFFFFFF);
  ASSERT_TRUE(pattern::read_handle("PCRE[7FFFFFFF:00000000]", key, study));
  EXPECT_EQ(key, 0x7FFFFFFF);
  EXPECT_EQ(study, 0);
}

TEST(Handle, ArgumentIsReadUpToItsFirstNul) {
  // Former bug class: the issued form read from every byte must not take a
  // text that a NUL cuts short.
  pattern::Target target;
  std::string cut("PCRE[00000001:00000000]", 23);
  cut[10] = '\0';
  EXPECT_FALSE(pattern::parse_handle_argument(cut.data(), cut.size(), target));
  EXPECT_FALSE(pattern::parse_handle_argument(nullptr, 0, target));
}

}  // namespace
