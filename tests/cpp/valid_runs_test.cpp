// The end of a valid run where an invalid or a multi-byte sequence stands
// at every place of a long ASCII text: the wide steps over ASCII (64, 16
// and 8 bytes) must stop exactly where a byte at a time stops.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "pattern/utf8.h"
#include "pattern/valid_runs.h"

namespace {

constexpr std::size_t kTextLength = 300;

// A byte at a time: the end of the valid UTF-8 from `from`, each
// character checked by the library's rule through valid_utf8.
std::size_t reference_end(const std::string& text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size()) {
    std::size_t n = 0;
    for (std::size_t k = 1; k <= 4 && at + k <= text.size(); ++k) {
      if (pattern::valid_utf8(text.data() + at, k)) {
        n = k;
        break;
      }
    }
    if (n == 0) break;
    at += n;
  }
  return at;
}

TEST(ValidRuns, EndFoundAtEveryPlaceOfALongText) {
  const std::string pieces[] = {"\xE9", "\xC3\xA9", "\xE2\x82\xAC", "\xE2\x82", "\xF0\x9F\x98\x80", "\xED\xA0\x80",
                                "\x80", "\xFF"};
  for (const std::string& piece : pieces) {
    for (std::size_t place = 0; place + piece.size() <= kTextLength; ++place) {
      std::string text(kTextLength, 'a');
      text.replace(place, piece.size(), piece);
      for (std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{17}, place}) {
        if (from > text.size()) continue;
        ASSERT_EQ(pattern::valid_run_end(text.data(), text.size(), from), reference_end(text, from))
            << "piece of " << piece.size() << " bytes at " << place << ", from " << from;
      }
    }
  }
}

}  // namespace
