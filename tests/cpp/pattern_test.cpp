// What REXX cannot see of compilation: JIT code, shared compiled objects,
// the registry's answers for numbers it never issued.
#include <gtest/gtest.h>
#include <pcre.h>

#include <cstdio>
#include <string>

#include "package/exports.h"
#include "pattern/compile.h"
#include "pattern/match.h"
#include "pattern/registry.h"

namespace {

const pattern::Compiled* compile_text(std::string_view argument) {
  pattern::Delimited delimited;
  EXPECT_EQ(pattern::parse_delimited(argument, delimited), pattern::ParseStatus::kOk);
  pattern::CompileResult result = pattern::compile(delimited);
  EXPECT_TRUE(result.ok) << result.text;
  pattern::Target target;
  EXPECT_TRUE(pattern::parse_handle(result.text, target)) << result.text;
  return target.object;
}

TEST(Compile, EveryPatternGetsJitCode) {
  int jit = 0;
  ASSERT_EQ(pcre_config(PCRE_CONFIG_JIT, &jit), 0);
  if (jit == 0) GTEST_SKIP() << "this PCRE has no JIT";
  // Case-sensitive too: study option 1 would have JIT-compiled only /i.
  for (std::string_view argument : {"/a+b/", "/a+b/i", "/(x)(y)?/m"}) {
    const pattern::Compiled* object = compile_text(argument);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->extra, nullptr) << argument;
    EXPECT_NE(object->extra->flags & PCRE_EXTRA_EXECUTABLE_JIT, 0u) << argument;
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
  for (std::int64_t key : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{0x7FFFFFFF},
                           std::int64_t{0x80000000}, std::int64_t{1} << 40}) {
    EXPECT_EQ(pattern::find_key(key), nullptr) << key;
  }
}

TEST(Information, VersionIsTheLibrarysOwn) {
  char buffer[256];
  RXSTRING result{sizeof buffer, buffer};
  ASSERT_EQ(PCREVersion("", 0, nullptr, "", &result), 0u);
  EXPECT_EQ(std::string(result.strptr, result.strlength), pcre_version());
}

}  // namespace
