// Results longer than the package gives Regina (2,147,482,624 bytes, below
// the 2,147,483,637 that Regina 3.6 can still concatenate): a
// REXX program cannot make them without several GiB, so they are shown here
// on the handlers.  The refused quote needs 1 GiB and under a second and
// runs by default; the rest needs some 3 to 5 GiB and several seconds and
// runs only with TOLMABIN_HUGE_TESTS=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "package/exports.h"

namespace {

constexpr std::size_t kReginaLimit = 2147482624;

// Calls `function` with `texts`; the result text, which a long one brings
// in memory from RexxAllocateMemory.
std::string call(APIRET(APIENTRY* function)(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING),
                 std::vector<std::string*> texts) {
  std::vector<RXSTRING> argv;
  for (std::string* t : texts) argv.push_back(RXSTRING{t->size(), t->data()});
  char buffer[256];
  RXSTRING result{sizeof buffer, buffer};
  if (function("", static_cast<ULONG>(argv.size()), argv.data(), "", &result) != 0) return "error";
  std::string text(result.strptr, result.strlength);
  if (result.strptr != buffer) RexxFreeMemory(result.strptr);
  return text;
}

bool huge_tests_wanted() {
  const char* wanted = std::getenv("TOLMABIN_HUGE_TESTS");
  return wanted != nullptr && std::string(wanted) == "1";
}

// Former bug: PCREQuote of 1,073,741,823 full stops wrote a result of
// 2,147,483,646 bytes, which crashed regina after the call; now "-2".
TEST(Huge, QuoteLongerThanReginaHoldsIsRefused) {
  std::string text;
  try {
    text.assign((kReginaLimit + 9) / 2, '.');
  } catch (const std::bad_alloc&) {
    GTEST_SKIP() << "no 1 GiB for the text";
  }
  EXPECT_EQ(call(PCREQuote, {&text}), "-2");
  if (!huge_tests_wanted()) return;
  text.resize(text.size() - 5);  // 2,147,482,622 bytes quoted: fits (3 GiB in all)
  std::string quoted = call(PCREQuote, {&text});
  EXPECT_EQ(quoted.size(), 2 * text.size());
}

// Former bug: PCRESubst producing 2^31 bytes answered "0" and never set
// the variable (one producing 2,147,483,646 crashed regina inside
// RexxVariablePool); now "-2" with nothing set.
TEST(Huge, SubstitutionLongerThanReginaHoldsIsRefused) {
  if (!huge_tests_wanted()) GTEST_SKIP() << "set TOLMABIN_HUGE_TESTS=1 (some 3 GiB)";
  std::string name = "OUT";
  std::string pattern = "/^/";
  std::string handle_name = "RE";
  // Outside an interpreter the handle cannot be read back: keys count
  // from 1 in the test processes (key_origin.cpp).
  ASSERT_EQ(call(PCRECompile, {&handle_name, &pattern}), "0");
  std::string handle = "PCRE[00000001]";
  std::string subject(std::size_t{1} << 30, 'a');
  std::string replacement(std::size_t{1} << 30, 'b');
  EXPECT_EQ(call(PCRESubst, {&name, &handle, &subject, &replacement}), "-2");
  replacement.resize(kReginaLimit - subject.size());  // exactly the limit: answered
  EXPECT_EQ(call(PCRESubst, {&name, &handle, &subject, &replacement}), "0");
}

}  // namespace
