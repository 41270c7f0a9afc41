// Iterations of one thread open side by side: each attempt reads the
// thread's matching storage afresh, so an iteration that grows it (a
// pattern with more groups than PCREExec reports) leaves an open one
// intact.  The sanitizer build catches a use of the storage it replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pattern/compile.h"
#include "pattern/iterate.h"
#include "pattern/replace.h"
#include "tests/cpp/compiled_target.h"

namespace {

TEST(Iterate, SessionsOfOneThreadSideBySide) {
  pattern::Target small = compile_target("/(a)(b)?/");
  // 700 groups: more pairs than the storage every thread starts with.
  std::string wide_text = "/";
  for (int i = 0; i < 700; ++i) wide_text += "(c)";
  wide_text += "/";
  pattern::Target wide = compile_target(wide_text);
  const std::string subject = "a-ab-a";
  const std::string wide_subject(1400, 'c');

  std::vector<std::size_t> offsets(2 * pattern::kReportedPairs);
  pattern::MatchCursor first = pattern::start_matches(small, subject.data(), subject.size(), 0, 0,
                                                      offsets.data(), pattern::kReportedPairs);
  std::size_t pairs = 0;
  ASSERT_EQ(pattern::next_match(first, pairs), pattern::Step::kMatch);
  EXPECT_EQ(offsets[0], 0u);

  // A second iteration, of the wide pattern, grows the thread's storage.
  std::vector<std::size_t> wide_offsets(2 * 701);
  pattern::MatchCursor second = pattern::start_matches(wide, wide_subject.data(), wide_subject.size(), 0, 0,
                                                       wide_offsets.data(), 701);
  std::size_t wide_pairs = 0;
  ASSERT_EQ(pattern::next_match(second, wide_pairs), pattern::Step::kMatch);
  EXPECT_EQ(wide_pairs, 701u);
  EXPECT_EQ(wide_offsets[2 * 700], 699u);

  // The first goes on as if alone: "ab" at 2, then "a" at 5.
  ASSERT_EQ(pattern::next_match(first, pairs), pattern::Step::kMatch);
  EXPECT_EQ(pairs, 3u);
  EXPECT_EQ(offsets[0], 2u);
  EXPECT_EQ(offsets[5], 4u);
  ASSERT_EQ(pattern::next_match(first, pairs), pattern::Step::kMatch);
  EXPECT_EQ(offsets[0], 5u);
  EXPECT_EQ(pattern::next_match(first, pairs), pattern::Step::kEnd);
  ASSERT_EQ(pattern::next_match(second, wide_pairs), pattern::Step::kMatch);
  EXPECT_EQ(wide_offsets[0], 700u);
}

TEST(Iterate, CountingAgreesWithTheSteps) {
  // Runs of plain matches, empty matches between them, and the retry after
  // each empty one.
  pattern::Target target = compile_target("/a|(?=b)/");
  const std::string subject = "aabaabbaaa";
  std::vector<std::size_t> offsets(2 * pattern::kReportedPairs);
  pattern::MatchCursor stepped = pattern::start_matches(target, subject.data(), subject.size(), 0, 0,
                                                        offsets.data(), pattern::kReportedPairs);
  unsigned long steps = 0;
  std::size_t pairs = 0;
  while (pattern::next_match(stepped, pairs) == pattern::Step::kMatch) ++steps;
  for (unsigned long limit : {0ul, 1ul, 3ul, 4ul, 100ul}) {
    pattern::MatchCursor counted = pattern::start_matches(target, subject.data(), subject.size(), 0, 0,
                                                          offsets.data(), pattern::kReportedPairs);
    unsigned long count = 0;
    ASSERT_EQ(pattern::count_matches(counted, limit, count), pattern::Step::kEnd);
    EXPECT_EQ(count, limit == 0 || limit > steps ? steps : limit) << "limit " << limit;
  }
}

}  // namespace

namespace {

// Every match of `subject` as "start-end " pairs.
std::string all_matches(pattern::MatchCursor& cursor, std::vector<std::size_t>& offsets) {
  std::string found;
  std::size_t pairs = 0;
  pattern::Step step;
  while ((step = pattern::next_match(cursor, pairs)) == pattern::Step::kMatch) {
    found += std::to_string(offsets[0]) + "-" + std::to_string(offsets[1]) + " ";
  }
  if (step == pattern::Step::kError) found += "error";
  return found;
}

}  // namespace

TEST(Iterate, RestartedCursorKeepsNothingOfTheSubjectBefore) {
  // subject before, subject after, the matches of the second from a fresh cursor
  struct Row {
    const char* pattern;
    std::string before;
    std::string after;
  };
  const Row rows[] = {
      {"/x*/", "ab", "xab"},     // left in the retry after an empty match at the end
      {"/a|(?=b)/", "ab", "ba"}, // an empty match, then a retry at the same place
      {"/b/", "bbb", ""},        // a finished cursor, then the empty subject
      {"/\\w+/8", "\xc3\xa9t\xc3\xa9", "a\xff"},  // UTF-8 checked once: the next subject is checked again
  };
  for (const Row& row : rows) {
    pattern::Target target = compile_target(row.pattern);
    std::vector<std::size_t> offsets(2 * pattern::kReportedPairs);
    pattern::MatchCursor fresh = pattern::start_matches(target, row.after.data(), row.after.size(), 0, 0,
                                                        offsets.data(), pattern::kReportedPairs);
    std::string expected = all_matches(fresh, offsets);
    pattern::MatchCursor reused = pattern::start_matches(target, row.before.data(), row.before.size(), 0, 0,
                                                         offsets.data(), pattern::kReportedPairs);
    all_matches(reused, offsets);
    pattern::restart_matches(reused, row.after.data(), row.after.size(), 0);
    EXPECT_EQ(all_matches(reused, offsets), expected) << row.pattern;
  }
}

namespace {

// Every match of `pattern` in `subject` replaced, through the per-call plan
// (when the replacement has one) or through append_replacement.
std::string substituted(const std::string& pattern_text, const std::string& replacement_text,
                        const std::string& subject, bool planned_path) {
  pattern::Target target = compile_target(pattern_text);
  pattern::Replacement replacement;
  EXPECT_TRUE(pattern::parse_replacement(replacement_text, target, replacement));
  pattern::ReplacementPlan plan;
  bool planned = planned_path && pattern::plan_replacement(replacement, plan);
  EXPECT_EQ(planned, planned_path) << replacement_text;
  std::vector<std::size_t> offsets(2 * pattern::kReportedPairs);
  pattern::MatchCursor cursor = pattern::start_matches(target, subject.data(), subject.size(), 0, 0,
                                                       offsets.data(), pattern::kReportedPairs);
  pattern::TextBuffer out;
  std::size_t copied = 0;
  std::size_t pairs = 0;
  while (pattern::next_match(cursor, pairs) == pattern::Step::kMatch) {
    std::size_t begin = std::max(copied, offsets[0]);
    if (planned) {
      pattern::append_planned(plan, subject.data(), subject.data() + subject.size(), offsets.data(), pairs,
                              subject.data() + copied, begin - copied, out);
    } else {
      out.append(subject.data() + copied, begin - copied);
      pattern::append_replacement(replacement, subject.data(), offsets.data(), pairs, out);
    }
    copied = std::max(copied, offsets[1]);
  }
  out.append(subject.data() + copied, subject.size() - copied);
  return std::string(out.view());
}

}  // namespace

TEST(Iterate, PlannedReplacementWritesWhatThePiecesWrite) {
  // pattern, replacement, subject, expected
  const struct {
    const char* pattern;
    const char* replacement;
    const char* subject;
    const char* expected;
  } rows[] = {
      {"/a/", "[$0]", "gattaca", "g[a]tt[a]c[a]"},
      // unset groups and a group beyond the pairs set write nothing
      {"/(a)|(b)/", "<$1|$2>", "abc", "<a|><|b>c"},
      // literals and groups longer than a short copy, a match at the very end
      {"/(x+)/", "0123456789:$1:$1", "yxxxxxxxxxxx", "y0123456789:xxxxxxxxxxx:xxxxxxxxxxx"},
      {"/(?<=a)\\Kb/", "$0$0", "abab", "abbabb"},
      // empty matches, UTF-8 stepping
      {"/x*/8", "-", "\xc3\xa9x\xc3\xa9", "-\xc3\xa9--\xc3\xa9-"},
      {"/b/", "", "abcb", "ac"},
      {"/z/", "$0", "", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(substituted(row.pattern, row.replacement, row.subject, true), row.expected) << row.pattern;
    EXPECT_EQ(substituted(row.pattern, row.replacement, row.subject, false), row.expected) << row.pattern;
  }
}
