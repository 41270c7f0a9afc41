// What REXX cannot see of one attempt: backend::match_alone (PCREExec's
// path, the JIT-or-interpreter choice read from the compiled pattern) and
// an attempt of a session (the iteration's path) give the same answer, and
// that answer is the expected one, for every route an attempt can take.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/backend.h"
#include "pattern/budget.h"
#include "pattern/compile.h"
#include "pattern/match.h"
#include "pattern/options.h"
#include "pattern/registry.h"
#include "tests/cpp/compiled_target.h"

namespace {

using pattern::MatchStatus;
namespace exec = pattern::exec_option;

constexpr std::uint32_t kLimit = pattern::kDefaultMatchLimit;

// The outcome as text: the status, then each pair (zero-based, "-" for an
// unset offset).
std::string text_of(pattern::MatchOutcome outcome, const std::vector<std::size_t>& offsets) {
  if (outcome.status == MatchStatus::kNoMatch) return "no match";
  if (outcome.status == MatchStatus::kBadUtf) return "bad utf";
  if (outcome.status == MatchStatus::kMatchLimit) return "match limit";
  if (outcome.status == MatchStatus::kDepthLimit) return "depth limit";
  if (outcome.status != MatchStatus::kMatch) return "other failure";
  std::string text = "match";
  for (std::size_t i = 0; i < 2 * outcome.pairs; ++i) {
    text += offsets[i] == pattern::kUnset ? " -" : " " + std::to_string(offsets[i]);
  }
  return text;
}

std::string alone(const pattern::backend::Code* code, bool match_data, std::string_view subject, std::size_t start,
                  unsigned options, std::size_t capacity, std::uint32_t limit = kLimit) {
  std::vector<std::size_t> offsets(2 * capacity, 7);
  pattern::backend::Attempt attempt{subject.data(), subject.size(), start, options, offsets.data(), capacity};
  return text_of(pattern::backend::match_alone(code, match_data, attempt, limit), offsets);
}

std::string in_session(const pattern::backend::Code* code, bool match_data, std::string_view subject,
                       std::size_t start, unsigned options, std::size_t capacity) {
  std::vector<std::size_t> offsets(2 * capacity, 7);
  pattern::backend::Session session = pattern::backend::begin_matching(code, match_data, capacity);
  return text_of(pattern::backend::match(session, subject.data(), subject.size(), start, options, offsets.data(), kLimit),
                 offsets);
}

// Columns: what the row takes, pattern, whether the handle asks for the
// match data (JIT code or study data), subject, zero-based start, exec
// option bits, pairs the offsets hold, the answer of both paths.
struct AttemptRow {
  const char* what;
  const char* pattern;
  bool match_data;
  const char* subject;
  std::size_t start;
  unsigned options;
  std::size_t capacity;
  const char* answer;
};

const AttemptRow kAttemptRows[] = {
    {"JIT (or study data): groups, one unset", "/(a)(x)?(b)/", true, "zzab", 0, 0, 512, "match 2 4 2 3 - - 3 4"},
    {"no match data: the interpreter alone", "/(a)(x)?(b)/", false, "zzab", 0, 0, 512, "match 2 4 2 3 - - 3 4"},
    {"trailing unset groups are not reported", "/(a)(x)?(y)?/", true, "a", 0, 0, 512, "match 0 1 0 1"},
    {"from a start", "/a/", true, "aXa", 1, 0, 512, "match 2 3"},
    {"no match", "/q/", true, "aaaa", 0, 0, 512, "no match"},
    {"an anchored attempt leaves the JIT for the interpreter", "/b/", true, "ab", 0, exec::kAnchored, 512,
     "no match"},
    {"an anchored attempt at its start", "/b/", true, "ab", 1, exec::kAnchored, 512, "match 1 2"},
    {"fewer pairs held than groups set: the capacity", "/(a)(b)(c)/", true, "abc", 0, 0, 2, "match 0 3 0 1"},
    {"UTF-8 checked: a valid subject", "/\\x{e9}/8", true, "a\xC3\xA9", 0, 0, 512, "match 1 3"},
    {"UTF-8 checked: invalid anywhere, whatever the start", "/b/8", true, "b\xFF", 0, 0, 512, "bad utf"},
    {"UTF-8 not checked when told so", "/b/8", true, "b\xFF", 0, exec::kNoUtfCheck, 512, "match 0 1"},
    {"UTF-8 start inside a character", "/./8", true, "\xC3\xA9", 1, 0, 512, "bad utf"},
    {"not at the beginning of a line", "/^a/", true, "a", 0, exec::kNotBol, 512, "no match"},
    {"not empty", "/a*/", true, "baa", 0, exec::kNotEmpty, 512, "match 1 3"},
};

TEST(Attempt, AloneAndInSessionAnswerAlike) {
  for (const AttemptRow& row : kAttemptRows) {
    pattern::Target target = compile_target(row.pattern);
    ASSERT_NE(target.object, nullptr) << row.what;
    const pattern::backend::Code* code = target.object->code;
    EXPECT_EQ(alone(code, row.match_data, row.subject, row.start, row.options, row.capacity), row.answer) << row.what;
    EXPECT_EQ(in_session(code, row.match_data, row.subject, row.start, row.options, row.capacity), row.answer)
        << row.what;
  }
}

// Former bugs (and ones a cache of the thread's limits could bring): a
// limit changed between two calls is the limit of the next one.
TEST(Attempt, FormerBugsLimitsChangedBetweenCallsHold) {
  pattern::Target target = compile_target("/(a|b)*c/");
  const pattern::backend::Code* code = target.object->code;
  // Anchored, so in the interpreter, where both libraries count the limits
  // as their manuals say.
  EXPECT_EQ(alone(code, true, "ababc", 0, exec::kAnchored, 512, 1), "match limit");
  EXPECT_EQ(alone(code, true, "ababc", 0, exec::kAnchored, 512, kLimit), "match 0 5 3 4");
  pattern::set_limit(pattern::Limit::kDepth, 1);
  EXPECT_EQ(alone(code, true, "ababc", 0, exec::kAnchored, 512), "depth limit");
  pattern::set_limit(pattern::Limit::kDepth, pattern::default_limit(pattern::Limit::kDepth));
  EXPECT_EQ(alone(code, true, "ababc", 0, exec::kAnchored, 512), "match 0 5 3 4");
  // A session begun after the change takes it too.
  pattern::set_limit(pattern::Limit::kDepth, 1);
  EXPECT_EQ(in_session(code, true, "ababc", 0, exec::kAnchored, 512), "depth limit");
  pattern::set_limit(pattern::Limit::kDepth, pattern::default_limit(pattern::Limit::kDepth));
  EXPECT_EQ(in_session(code, true, "ababc", 0, exec::kAnchored, 512), "match 0 5 3 4");
}

}  // namespace
