// The runs both backends share (pattern/backend_shared.h), held to what
// backend.h promises of count_plain_matches and of the reported pairs,
// with a scripted library in place of the JIT.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "pattern/backend_shared.h"

namespace {

using pattern::MatchStatus;

struct Found {
  MatchStatus status;
  std::size_t begin;
  std::size_t end;
};

// Columns: what the scripted attempts answer in turn, start offset, limit
// (0: none), then the status, offset and count the loop must leave.
struct CountRow {
  const char* what;
  std::vector<Found> answers;
  std::size_t start;
  unsigned long limit;
  MatchStatus status;
  std::size_t offset;
  unsigned long count;
};

const CountRow kCountRows[] = {
    {"runs to no match", {{MatchStatus::kMatch, 0, 1}, {MatchStatus::kMatch, 2, 3}, {MatchStatus::kNoMatch, 0, 0}},
     0, 0, MatchStatus::kNoMatch, 3, 2},
    {"stops at the limit before the next attempt",
     {{MatchStatus::kMatch, 0, 1}, {MatchStatus::kMatch, 1, 2}, {MatchStatus::kMatch, 2, 3}}, 0, 2,
     MatchStatus::kMatch, 2, 2},
    {"leaves an empty match to the iteration", {{MatchStatus::kMatch, 1, 2}, {MatchStatus::kMatch, 4, 4}}, 1, 0,
     MatchStatus::kMatch, 2, 1},
    {"leaves a match beginning before the search (\\K) to the iteration", {{MatchStatus::kMatch, 2, 5}}, 3, 0,
     MatchStatus::kMatch, 3, 0},
    {"gives the library's error with the offset of the failed attempt",
     {{MatchStatus::kMatch, 0, 2}, {MatchStatus::kMatchLimit, 0, 0}}, 0, 0, MatchStatus::kMatchLimit, 2, 1},
};

TEST(CountLoop, Rows) {
  for (const CountRow& row : kCountRows) {
    std::size_t next = 0;
    std::vector<std::size_t> starts;
    auto attempt = [&](std::size_t at, std::size_t& begin, std::size_t& end) {
      starts.push_back(at);
      const Found& found = row.answers.at(next++);
      begin = found.begin;
      end = found.end;
      return found.status;
    };
    std::size_t offset = row.start;
    unsigned long count = 10;  // the loop adds to what the caller counted
    MatchStatus status = pattern::backend::count_loop(attempt, offset, row.limit, count);
    EXPECT_EQ(status, row.status) << row.what;
    EXPECT_EQ(offset, row.offset) << row.what;
    EXPECT_EQ(count, 10 + row.count) << row.what;
    // Each attempt starts where the last counted match ended.
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i], row.answers[i - 1].end) << row.what;
  }
}

TEST(ReportedPairs, TrimsUnsetPairsAndKeepsTheCapacity) {
  // Columns: offsets (pairs), pairs the library counted, capacity, pairs reported.
  const int unset_tail[] = {0, 3, 1, 2, -1, -1, -1, -1};
  EXPECT_EQ(pattern::backend::reported_pairs(unset_tail, 4, 10), 2u);
  EXPECT_EQ(pattern::backend::reported_pairs(unset_tail, 4, 1), 1u);
  const std::size_t unset = SIZE_MAX;
  const std::size_t inner_unset[] = {0, 3, unset, unset, 1, 2};
  EXPECT_EQ(pattern::backend::reported_pairs(inner_unset, 3, 10), 3u) << "an unset group below a set one stays";
  const std::size_t all_unset[] = {0, 0, unset, unset};
  EXPECT_EQ(pattern::backend::reported_pairs(all_unset, 2, 10), 1u) << "the whole match always stays";
}

}  // namespace
