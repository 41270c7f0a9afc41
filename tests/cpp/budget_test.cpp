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

// The weights of a step: the largest count of a counted repeat of one
// item, and its product with the counts of the counted groups around it,
// as the library reads the pattern (braces an escape takes are no count,
// nor a count in a comment or a quoted run).
TEST(Budget, StepWeightsAreTheCountsOfRepeats) {
  struct Row {
    const char* text;
    unsigned options;
    std::uint64_t item;
    std::uint64_t nested;
  };
  const Row rows[] = {
      {"(a+)+b", 0, 1, 1},
      {"a{1000}c", 0, 1000, 1000},
      {"(?:a{1000}){500}c", 0, 1000, 500000},
      {"(?:\\X{1000}){500}[cd]", 0, 1000, 500000},
      {"(?:(?:a{100}){10}){50}", 0, 100, 50000},
      {"[cd]{7,}x{2,30}", 0, 30, 30},
      {"(?:ab){3}", 0, 1, 3},
      {"\\d{1,3}(?:\\.\\d{1,3}){3}", 0, 3, 9},
      {"\\x{41}\\p{L}\\g{1}(a)\\k<n>", 0, 1, 1},
      {"\\p{L}{40}", 0, 40, 40},
      {"\\Qa{9}\\E(?#{5}) ", pattern::compile_option::kExtended, 1, 1},
      {"\\Qa{9}\\E(?#{5}) {6}", pattern::compile_option::kExtended, 6, 6},
      {"\\Qab\\E{9}", 0, 9, 9},
      {"(a){,12}", 0, 1, 12},
      {"a{99999999999999999999}", 0, pattern::kMostWeight, pattern::kMostWeight},
      {"((a{1000}){1000}){1000}", 0, 1000, 1000000000},
      {"((a{1000}){1000}){5000}", 0, 1000, pattern::kMostWeight},
      {"(?:a{20}", 0, 20, 20},
      {"a{3}\\", 0, 3, 3},
      {"\\x{41", 0, 1, 1},
  };
  for (const Row& row : rows) {
    pattern::PatternReading reading = pattern::read_pattern(row.text, row.options);
    EXPECT_EQ(reading.item_weight, row.item) << row.text;
    EXPECT_EQ(reading.nested_weight, row.nested) << row.text;
  }
}

}  // namespace
