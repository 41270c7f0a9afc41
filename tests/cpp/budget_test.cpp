// The limits, the work budget and the failure record are the calling
// thread's: what REXX cannot see, since a REXX program is one thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "pattern/budget.h"
#include "pattern/options.h"
#include "pattern/reading.h"

namespace {

TEST(Budget, LimitsAreTheCallingThreads) {
  pattern::set_limit(pattern::Limit::kMatch, 5);
  std::uint32_t seen = 0;
  std::thread other([&] { seen = pattern::limit(pattern::Limit::kMatch); });
  other.join();
  EXPECT_EQ(seen, pattern::kDefaultMatchLimit);
  EXPECT_EQ(pattern::limit(pattern::Limit::kMatch), 5u);
  pattern::set_limit(pattern::Limit::kMatch, pattern::default_limit(pattern::Limit::kMatch));
  EXPECT_EQ(pattern::limit(pattern::Limit::kMatch), pattern::kDefaultMatchLimit);
}

TEST(Budget, FailureRecordIsTheCallingThreads) {
  pattern::begin_call();
  pattern::record_failure(pattern::Failure::kBadUtf8, "bad", 7);
  std::string seen = "unset";
  std::thread other([&] {
    seen = std::string(pattern::failure_text());
    pattern::record_failure(pattern::Failure::kMatchLimit, "other");
  });
  other.join();
  EXPECT_EQ(seen, "");
  EXPECT_EQ(pattern::failure_text(), "BADUTF8 7 bad");
  pattern::begin_call();
  EXPECT_EQ(pattern::failure_text(), "");
}

// A message longer than the record holds is cut, never written past it.
TEST(Budget, LongMessageIsCut) {
  pattern::begin_call();
  std::string message(10000, 'x');
  pattern::record_failure(pattern::Failure::kInternal, message);
  std::string_view text = pattern::failure_text();
  EXPECT_EQ(text.substr(0, 9), "INTERNAL ");
  EXPECT_LT(text.size(), 300u);
  pattern::clear_failure();
  EXPECT_EQ(pattern::failure_text(), "");
}

// Whether a search can be taken apart by start follows \G as the library
// reads the pattern: a \G in a comment or a quoted run is none.
TEST(Budget, SearchStartMarkIsWhereTheLibraryReadsIt) {
  struct Row {
    const char* text;
    unsigned options;
    bool search_start;
  };
  const Row rows[] = {
      {"a\\Gb", 0, true},
      {"(?:a|\\G)b", 0, true},
      {"(a+)+b(?#\\G)", 0, false},
      {"\\Q\\G\\E|(a+)+b", 0, false},
      {"(a+)+b # \\G", pattern::compile_option::kExtended, false},
      {"(a+)+b # \\G", 0, true},
      {"(a+)+b(?x) # \\G", 0, false},
      {"[\\\\]G", 0, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(pattern::read_pattern(row.text, row.options).search_start, row.search_start) << row.text;
  }
}

}  // namespace
