// What a REXX program cannot see of the call frame: the result RXSTRING on
// a refused call, and the exact bytes and length of a result.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "package/exports.h"
#include "tests/host/saa_host.h"

namespace {

using Handler = APIRET(APIENTRY*)(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING);

constexpr std::size_t kInterpreterBuffer = 256;

// A result RXSTRING as the interpreter passes it: 256 bytes of a marker.
struct ResultBuffer {
  char bytes[kInterpreterBuffer];
  RXSTRING rx;
  ResultBuffer() {
    std::memset(bytes, 0x5A, sizeof bytes);
    rx.strptr = bytes;
    rx.strlength = sizeof bytes;
  }
  std::string text() const { return std::string(rx.strptr, rx.strlength); }
};

std::vector<RXSTRING> arguments(std::vector<std::string>& texts) {
  std::vector<RXSTRING> argv;
  for (std::string& t : texts) argv.push_back(RXSTRING{t.size(), t.data()});
  return argv;
}

// function, name, an argument count it must refuse
struct RefusedCount {
  Handler function;
  const char* name;
  ULONG argc;
};

const RefusedCount kRefusedCounts[] = {
    {PCRELoad, "PCRELoad", 1},        {PCREDrop, "PCREDrop", 1},
    {PCREInit, "PCREInit", 2},        {PCREVersion, "PCREVersion", 1},
    {PCRERxVersion, "PCRERxVersion", 1}, {PCREAuthor, "PCREAuthor", 1},
    {PCREPortAuthor, "PCREPortAuthor", 3}, {PCRECompile, "PCRECompile", 1},
    {PCRECompile, "PCRECompile", 3},  {PCREExec, "PCREExec", 2},
    {PCREExec, "PCREExec", 6},
};

TEST(Frame, RefusedCountLeavesResultUntouched) {
  for (const RefusedCount& row : kRefusedCounts) {
    std::vector<std::string> texts(row.argc, "PCRE[00000001:00000000]");
    std::vector<RXSTRING> argv = arguments(texts);
    ResultBuffer result;
    char* before = result.rx.strptr;
    EXPECT_EQ(row.function("", row.argc, argv.data(), "", &result.rx), 40u) << row.name;
    EXPECT_EQ(result.rx.strptr, before) << row.name;
    EXPECT_EQ(result.rx.strlength, kInterpreterBuffer) << row.name;
    for (char byte : result.bytes) ASSERT_EQ(byte, 0x5A) << row.name;
  }
}

// function, argument texts, result expected
struct Reply {
  Handler function;
  std::vector<std::string> args;
  std::string expected;
};

TEST(Frame, ResultHasItsLengthAndOneNul) {
  const std::vector<Reply> rows = {
      {PCRERxVersion, {}, TOLMABIN_VERSION},
      {PCREAuthor, {}, "Philip Hazel <ph10@cam.ac.uk>"},
      {PCREInit, {}, "C"},
      {PCREExec, {"M", "PCRE[]", "x"}, "5"},
      {PCRECompile, {"RE", "/a"}, "2"},
      {PCRECompile, {"", "/a/"}, "3"},
  };
  for (const Reply& row : rows) {
    std::vector<std::string> texts = row.args;
    std::vector<RXSTRING> argv = arguments(texts);
    ResultBuffer result;
    ASSERT_EQ(row.function("", argv.size(), argv.data(), "", &result.rx), 0u) << row.expected;
    EXPECT_EQ(result.rx.strptr, result.bytes);
    EXPECT_EQ(result.text(), row.expected);
    EXPECT_EQ(result.bytes[row.expected.size()], '\0');
    EXPECT_EQ(result.bytes[row.expected.size() + 1], 0x5A) << "wrote past the NUL";
  }
}

TEST(Frame, NoMatchIsTwoCharacters) {
  // The handle is whatever key this compilation is issued, read back from
  // the host's variable pool.
  std::vector<std::string> compile_args = {"RE", "/b/"};
  std::vector<RXSTRING> argv = arguments(compile_args);
  ResultBuffer compiled;
  ASSERT_EQ(PCRECompile("", 2, argv.data(), "", &compiled.rx), 0u);
  ASSERT_EQ(compiled.text(), "0");
  std::optional<std::string> handle = saa_host::variable("RE");
  ASSERT_TRUE(handle.has_value());

  std::vector<std::string> exec_args = {"M", *handle, "aaa"};
  argv = arguments(exec_args);
  ResultBuffer result;
  ASSERT_EQ(PCREExec("", 3, argv.data(), "", &result.rx), 0u);
  EXPECT_EQ(result.rx.strlength, 2u);
  EXPECT_EQ(std::string(result.bytes, 3), std::string("-1\0", 3));
}

}  // namespace
