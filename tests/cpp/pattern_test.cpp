// What REXX cannot see of compilation: JIT code, shared compiled objects,
// the registry's answers for numbers it never issued.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "package/exports.h"
#include "pattern/backend.h"
#include "pattern/compile.h"
#include "pattern/match.h"
#include "pattern/registry.h"
#include "tests/cpp/compiled_target.h"

namespace {

const pattern::Compiled* compile_text(std::string_view argument) { return compile_target(argument).object; }

TEST(Compile, EveryPatternGetsJitCode) {
  if (!pattern::backend::jit_available()) GTEST_SKIP() << "this library has no JIT";
  // Case-sensitive too: study option 1 would have JIT-compiled only /i.
  for (std::string_view argument : {"/a+b/", "/a+b/i", "/(x)(y)?/m"}) {
    const pattern::Compiled* object = compile_text(argument);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(pattern::backend::has_jit_code(object->code)) << argument;
    EXPECT_NE(object->study_id, 0u) << argument;
  }
}

TEST(Compile, SameTextSharesTheObjectUnderNewKeys) {
  pattern::Delimited delimited;
  ASSERT_EQ(pattern::parse_delimited("/shared(d)/", delimited), pattern::ParseStatus::kOk);
  pattern::CompileResult first = pattern::compile(delimited);
  pattern::CompileResult second = pattern::compile(delimited);
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_NE(first.text, second.text);
  pattern::Target a, b;
  ASSERT_TRUE(pattern::parse_handle(first.text, a));
  ASSERT_TRUE(pattern::parse_handle(second.text, b));
  EXPECT_EQ(a.object, b.object);

  ASSERT_EQ(pattern::parse_delimited("/shared(d)/i", delimited), pattern::ParseStatus::kOk);
  pattern::CompileResult caseless = pattern::compile(delimited);
  pattern::Target c;
  ASSERT_TRUE(pattern::parse_handle(caseless.text, c));
  EXPECT_NE(c.object, a.object) << "other options, other object";
}

TEST(Registry, NumbersNeverIssuedFindNothing) {
  pattern::Delimited delimited;
  ASSERT_EQ(pattern::parse_delimited("/never/", delimited), pattern::ParseStatus::kOk);
  ASSERT_TRUE(pattern::compile(delimited).ok);
  std::int64_t issued = pattern::last_key();
  ASSERT_NE(pattern::find_key(issued), nullptr);
  // The key before the first one issued in this process, wrapping: never
  // issued while fewer than 2^31 - 1 keys are.
  std::int64_t before = issued;
  while (pattern::find_key(before) != nullptr) before = before == 1 ? 0x7FFFFFFF : before - 1;
  for (std::int64_t key : {std::int64_t{0}, std::int64_t{-1}, before, std::int64_t{0x80000000},
                           std::int64_t{1} << 40}) {
    EXPECT_EQ(pattern::find_key(key), nullptr) << key;
  }
}

// Former bug: keys started at 1 in every process, so that a handle saved by
// one process named another pattern in the next.  Each process now starts
// from an origin of its own: two processes differ (one chance in 2^31 that
// they do not), and a key typed by hand names nothing.
TEST(Registry, KeysStartFromAnOriginOfTheProcess) {
  std::string first_process;
  std::string second_process;
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string command = "TOLMABIN_KEY_ORIGIN= '" + self + "' --gtest_filter=Registry.PrintFirstKey 2>/dev/null";
  for (std::string* out : {&first_process, &second_process}) {
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    char line[256];
    while (std::fgets(line, sizeof line, child) != nullptr) {
      std::string text(line);
      if (text.rfind("key ", 0) == 0) *out = text;
    }
    pclose(child);
  }
  ASSERT_FALSE(first_process.empty());
  EXPECT_NE(first_process, second_process);
}

TEST(Registry, PrintFirstKey) {
  pattern::Delimited delimited;
  ASSERT_EQ(pattern::parse_delimited("/cat/", delimited), pattern::ParseStatus::kOk);
  ASSERT_TRUE(pattern::compile(delimited).ok);
  std::printf("key %08X\n", static_cast<unsigned>(pattern::last_key()));
  EXPECT_LE(pattern::last_key(), pattern::kMaxHandleNumber);
}

TEST(Information, VersionIsTheLibrarysOwn) {
  char buffer[256];
  RXSTRING result{sizeof buffer, buffer};
  ASSERT_EQ(PCREVersion("", 0, nullptr, "", &result), 0u);
  EXPECT_EQ(std::string(result.strptr, result.strlength), pattern::backend::library_version());
}

// A freed object's record is used again for the next new pattern; the
// freed handle still names nothing, though the record and its number now
// belong to another pattern.
TEST(Registry, FreedRecordIsReusedAndTheOldHandleStaysFreed) {
  pattern::Delimited delimited;
  ASSERT_EQ(pattern::parse_delimited("/recycled-a/", delimited), pattern::ParseStatus::kOk);
  pattern::CompileResult a = pattern::compile(delimited);
  ASSERT_TRUE(a.ok);
  const pattern::Compiled* record = nullptr;
  {
    pattern::Target target;
    ASSERT_TRUE(pattern::parse_handle(a.text, target));
    record = target.object;
  }
  ASSERT_TRUE(pattern::free_handle(a.text));
  ASSERT_EQ(pattern::parse_delimited("/recycled-b/", delimited), pattern::ParseStatus::kOk);
  pattern::CompileResult b = pattern::compile(delimited);
  ASSERT_TRUE(b.ok);
  pattern::Target target;
  ASSERT_TRUE(pattern::parse_handle(b.text, target));
  EXPECT_EQ(target.object, record) << "the released record is used again";
  pattern::Target stale;
  EXPECT_FALSE(pattern::parse_handle(a.text, stale));
  EXPECT_FALSE(pattern::free_handle(a.text));
}

// A Target keeps its object after the last key is freed; the object goes
// with the Target, and its text can be compiled anew meanwhile.  The
// Target is the thread's only one, so the hazard slot holds it.
TEST(Registry, HeldTargetOutlivesItsLastKey) {
  pattern::Delimited delimited;
  ASSERT_EQ(pattern::parse_delimited("/held(x)/", delimited), pattern::ParseStatus::kOk);
  pattern::CompileResult first = pattern::compile(delimited);
  ASSERT_TRUE(first.ok);
  pattern::Target held;
  ASSERT_TRUE(pattern::parse_handle(first.text, held));
  ASSERT_TRUE(pattern::free_handle(first.text));
  const pattern::Compiled* record = held.object;
  pattern::CompileResult again = pattern::compile(delimited);
  ASSERT_TRUE(again.ok);
  pattern::Target fresh;
  ASSERT_TRUE(pattern::parse_handle(again.text, fresh));
  EXPECT_NE(fresh.object, held.object) << "a freed object is no longer found by its text";
  std::size_t offsets[2 * pattern::kReportedPairs];
  pattern::MatchOutcome outcome = pattern::match(held, "heldx", 5, 0, 0, offsets, pattern::kReportedPairs);
  EXPECT_EQ(outcome.status, pattern::MatchStatus::kMatch);
  // Letting go releases it: its record serves the next new pattern.
  held.reset();
  ASSERT_EQ(pattern::parse_delimited("/held-third/", delimited), pattern::ParseStatus::kOk);
  pattern::CompileResult third = pattern::compile(delimited);
  ASSERT_TRUE(third.ok);
  pattern::Target next;
  ASSERT_TRUE(pattern::parse_handle(third.text, next));
  EXPECT_EQ(next.object, record) << "the record was not released when its last holder let go";
}

}  // namespace
