// What a thread keeps from one call to the next (the handle text it read
// last and the record its key led to, the replacement read last) never
// outlives the pattern it was kept for: each test makes the kept thing
// stale the way a program can (PCREFree, a record recycled for another
// pattern, two patterns alternating, another thread) and checks that the
// next call answers as a first call would.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "pattern/compile.h"
#include "pattern/handle.h"
#include "pattern/registry.h"
#include "pattern/replace.h"

namespace {

// A handle for `text` compiled without options; the text must be new to
// the process (compilations of one text share their object).
std::string compile_handle(std::string_view text) {
  pattern::Delimited delimited;
  delimited.text = text;
  pattern::CompileResult compiled = pattern::compile(delimited);
  EXPECT_TRUE(compiled.ok) << compiled.text;
  return compiled.text;
}

bool look_up_text(const std::string& handle, pattern::Target& target) {
  return pattern::parse_handle_argument(handle.data(), handle.size(), target);
}

// The reading of `replacement` for the pattern `handle` names, cached.
pattern::ReplacementStatus read_cached(const std::string& handle, std::string_view replacement,
                                       bool extended = false) {
  pattern::Target target;
  EXPECT_TRUE(look_up_text(handle, target)) << handle;
  const pattern::Replacement* read = nullptr;
  return pattern::cached_replacement(replacement, target, extended, read);
}

TEST(CallCache, FreedHandleNamesNothingRightAfterUse) {
  std::string handle = compile_handle("cache-free-(a)");
  for (int i = 0; i < 3; ++i) {
    pattern::Target target;
    ASSERT_TRUE(look_up_text(handle, target));
  }
  ASSERT_TRUE(pattern::free_handle(handle));
  pattern::Target target;
  EXPECT_FALSE(look_up_text(handle, target));
  EXPECT_EQ(target.object, nullptr);
}

TEST(CallCache, SharedObjectLivesWhileAnotherKeyNamesIt) {
  // Two keys for one object: freeing the one read last leaves the other.
  std::string first = compile_handle("cache-shared-(a)");
  std::string second = compile_handle("cache-shared-(a)");
  ASSERT_NE(first, second);
  pattern::Target target;
  ASSERT_TRUE(look_up_text(first, target));
  const pattern::Compiled* object = target.object;
  target.reset();
  ASSERT_TRUE(pattern::free_handle(first));
  EXPECT_FALSE(look_up_text(first, target));
  ASSERT_TRUE(look_up_text(second, target));
  EXPECT_EQ(target.object, object);
  target.reset();
  ASSERT_TRUE(pattern::free_handle(second));
}

TEST(CallCache, AlternatingHandlesEachLeadToTheirOwnObject) {
  std::string a = compile_handle("cache-alternate-a");
  std::string b = compile_handle("cache-alternate-b");
  const pattern::Compiled* objects[2] = {nullptr, nullptr};
  for (int round = 0; round < 4; ++round) {
    for (int which = 0; which < 2; ++which) {
      pattern::Target target;
      ASSERT_TRUE(look_up_text(which == 0 ? a : b, target));
      if (objects[which] == nullptr) objects[which] = target.object;
      EXPECT_EQ(target.object, objects[which]) << "round " << round;
    }
  }
  EXPECT_NE(objects[0], objects[1]);
  ASSERT_TRUE(pattern::free_handle(a));
  ASSERT_TRUE(pattern::free_handle(b));
}

TEST(CallCache, ReplacementOfARecycledRecordIsReadAgain) {
  // "$2" is read for a pattern with two groups, which is freed; the next
  // pattern compiled (whose record is the freed one's when the registry
  // recycles it) has one group, and "$2" names none there.
  std::string two = compile_handle("cache-recycle-(a)(b)");
  pattern::Target held;
  ASSERT_TRUE(look_up_text(two, held));
  const pattern::Compiled* freed = held.object;
  std::uint64_t freed_generation = freed->generation;
  held.reset();
  ASSERT_EQ(read_cached(two, "$2"), pattern::ReplacementStatus::kOk);
  ASSERT_TRUE(pattern::free_handle(two));
  std::string one = compile_handle("cache-recycle-(a)");
  pattern::Target target;
  ASSERT_TRUE(look_up_text(one, target));
  if (target.object == freed) EXPECT_NE(target.object->generation, freed_generation);
  target.reset();
  EXPECT_EQ(read_cached(one, "$2"), pattern::ReplacementStatus::kNoSuchGroup);
  EXPECT_EQ(read_cached(one, "$1"), pattern::ReplacementStatus::kOk);
  ASSERT_TRUE(pattern::free_handle(one));
}

TEST(CallCache, ReplacementIsReadForEachPatternTextAndLetter) {
  // The same text for two patterns in turn, and for one with and without x.
  std::string named_second = compile_handle("cache-names-(b)(?<w>c)");
  std::string named_first = compile_handle("cache-names-(?<w>d)");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(read_cached(named_second, "$2"), pattern::ReplacementStatus::kOk);
    EXPECT_EQ(read_cached(named_first, "$2"), pattern::ReplacementStatus::kNoSuchGroup);
    EXPECT_EQ(read_cached(named_first, "\\q"), pattern::ReplacementStatus::kOk);
    EXPECT_EQ(read_cached(named_first, "\\q", true), pattern::ReplacementStatus::kBadEscape);
    EXPECT_EQ(read_cached(named_first, "\\q"), pattern::ReplacementStatus::kOk);
  }
  // The reading gives the groups of the pattern it was read for.
  pattern::Target target;
  ASSERT_TRUE(look_up_text(named_second, target));
  const pattern::Replacement* read = nullptr;
  ASSERT_EQ(pattern::cached_replacement("${w}", target, false, read), pattern::ReplacementStatus::kOk);
  ASSERT_EQ(read->groups.size(), 1u);
  EXPECT_EQ(read->groups[0], 2u);
  target.reset();
  ASSERT_TRUE(look_up_text(named_first, target));
  ASSERT_EQ(pattern::cached_replacement("${w}", target, false, read), pattern::ReplacementStatus::kOk);
  ASSERT_EQ(read->groups.size(), 1u);
  EXPECT_EQ(read->groups[0], 1u);
  target.reset();
  ASSERT_TRUE(pattern::free_handle(named_second));
  ASSERT_TRUE(pattern::free_handle(named_first));
}

TEST(CallCache, FreeOnAnotherThreadReachesTheKeptLookup) {
  // This thread reads the handle (and keeps it); another frees it; this
  // thread's next lookup finds nothing.  And a thread's own reading of a
  // replacement is not another thread's.
  std::string handle = compile_handle("cache-thread-(a)(b)");
  ASSERT_EQ(read_cached(handle, "$2"), pattern::ReplacementStatus::kOk);
  std::string other;
  std::thread([&] {
    EXPECT_EQ(read_cached(handle, "$3"), pattern::ReplacementStatus::kNoSuchGroup);
    EXPECT_TRUE(pattern::free_handle(handle));
    other = compile_handle("cache-thread-(a)");
  }).join();
  pattern::Target target;
  EXPECT_FALSE(look_up_text(handle, target));
  EXPECT_EQ(read_cached(other, "$2"), pattern::ReplacementStatus::kNoSuchGroup);
  ASSERT_TRUE(pattern::free_handle(other));
}

}  // namespace
