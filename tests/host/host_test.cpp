// The library under a host that is not Regina: this program provides the
// SAA calls itself (saa_host.cpp), loads libTOLMABIN.so from
// REGINA_ADDON_DIR with dlopen as an interpreter does, and drives every
// function through the registrations PCRELoad makes.  The library records
// no interpreter library, so every SAA call it makes lands here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/saa_host.h"

namespace {

using saa_host::Argument;

// Every function the library registers, from the same rows it is built from.
const std::vector<std::string> kFunctions = {
#define TOLMABIN_FUNCTION(name, id, min_args, max_args) #name,
#include "package/functions.def"
#undef TOLMABIN_FUNCTION
};

// What the interpreter gives a REXX program as the function's value; a
// failed call (not registered, no module) fails the test.
std::string rexx(const std::string& name, std::vector<Argument> args) {
  saa_host::Outcome outcome = saa_host::call(name, std::move(args));
  EXPECT_TRUE(outcome.called) << name << ": " << outcome.error;
  if (outcome.code != 0) return "error " + std::to_string(outcome.code);
  return outcome.value;
}

std::string var(const std::string& name) { return saa_host::variable(name).value_or("(unset)"); }

// The values of the blank-separated variables named, blank-separated.
std::string vars(const std::string& names) {
  std::string text;
  std::size_t at = 0;
  while (at < names.size()) {
    std::size_t end = names.find(' ', at);
    if (end == std::string::npos) end = names.size();
    text += (text.empty() ? "" : " ") + var(names.substr(at, end - at));
    at = end + 1;
  }
  return text;
}

// Loads the package as a REXX program does: RxFuncAdd, then PCRELoad.
void load() {
  saa_host::drop_variables();
  saa_host::add_function("PCRELoad", "TOLMABIN", "PCRELoad");
  ASSERT_EQ(rexx("PCRELoad", {}), "0");
}

TEST(Host, LoadRegistersEveryFunctionAndDropRemovesThem) {
  ASSERT_NO_FATAL_FAILURE(load());
  for (const std::string& f : kFunctions) EXPECT_TRUE(saa_host::registered(f)) << f;
  EXPECT_EQ(rexx("PCRELoad", {}), "0") << "a second load is no error";
  EXPECT_EQ(rexx("PCREDrop", {}), "0");
  for (const std::string& f : kFunctions) EXPECT_FALSE(saa_host::registered(f)) << f;
}

TEST(Host, InformationFunctions) {
  ASSERT_NO_FATAL_FAILURE(load());
  EXPECT_EQ(rexx("PCRERxVersion", {}), TOLMABIN_VERSION);
  EXPECT_EQ(rexx("PCREAuthor", {}).size(), 29u);
  EXPECT_EQ(rexx("PCREPortAuthor", {}).size(), 29u);
  EXPECT_FALSE(rexx("PCREVersion", {}).empty());
  EXPECT_EQ(rexx("PCREInit", {}), "C");
  EXPECT_EQ(rexx("PCREInit", {"c"}), "C");
  EXPECT_EQ(rexx("PCREVersion", {"x"}), "error 40");
}

// The handle goes into the host's variable pool under the name REXX means.
TEST(Host, CompileStoresTheHandleByItsSymbolicName) {
  ASSERT_NO_FATAL_FAILURE(load());
  saa_host::set_variable("I", "3");
  ASSERT_EQ(rexx("PCRECompile", {"re.i", "/(a)(b)?/i"}), "0");
  std::string handle = var("RE.3");
  ASSERT_EQ(handle.size(), 23u) << handle;
  EXPECT_EQ(handle.substr(0, 5), "PCRE[");
  EXPECT_EQ(var("RE.I"), handle);
  EXPECT_EQ(rexx("PCRECompile", {"RE", "/(/"}), "4");
  // The library's message, in either backend's words ("missing )", "missing
  // closing parenthesis").
  EXPECT_NE(var("RE").find("missing"), std::string::npos) << var("RE");
}

// Every matching function through the host, from one compiled handle.
// function, arguments (the handle goes in as the second), value expected,
// variables read afterwards, their values expected
struct MatchRow {
  const char* function;
  std::vector<Argument> args;
  const char* value;
  const char* read;
  const char* expected;
};

TEST(Host, EveryMatchingFunction) {
  ASSERT_NO_FATAL_FAILURE(load());
  ASSERT_EQ(rexx("PCRECompile", {"RE", "/(?<num>\\d+)(x)?/"}), "0");
  std::string handle = var("RE");
  const std::vector<MatchRow> rows = {
      {"PCREExec", {"M", "a12b345"}, "0", "M.0 M.1 M.2 M.3 M.4", "4 2 4 2 4"},
      {"PCREExec", {"M", "a12b345", "4"}, "0", "M.0 M.1 M.2", "4 5 8"},
      // An inner omitted start is absent (1); an empty one is refused.
      {"PCREExec", {"N", "a12b345", std::nullopt, "A"}, "-1", "N.0", "(unset)"},
      {"PCREExec", {"N", "a12b345", ""}, "6", "N.0", "(unset)"},
      {"PCREExec", {"M.", "7x"}, "0", "M.0 M.5 M.6", "6 2 3"},
      {"PCREExecAll", {"A", "1 22 333"}, "0", "A.0 A.2.0 A.2.1 A.2.2", "3 4 3 5"},
      {"PCREExecAll", {"C", "1 22 333", "1", "c"}, "0", "C.0 C.1.0", "3 (unset)"},
      {"PCRESubst", {"OUT", "a1b22", "<${num}>"}, "0", "OUT", "a<1>b<22>"},
      {"PCRESubst", {"OUT2", "a1b22", "$9"}, "8", "OUT2", "(unset)"},
      {"PCRESplit", {"S", "a1b22c", std::nullopt, std::nullopt, "2"}, "0", "S.0 S.1 S.2", "2 a b22c"},
      {"PCRENames", {"NAMES"}, "0", "NAMES.0 NAMES.1", "1 1 num"},
  };
  for (const MatchRow& row : rows) {
    std::vector<Argument> args = row.args;
    args.insert(args.begin() + 1, handle);
    std::string label = std::string(row.function) + " " + *row.args[0] + " " + row.read;
    EXPECT_EQ(rexx(row.function, args), row.value) << label;
    EXPECT_EQ(vars(row.read), row.expected) << label;
  }
}

TEST(Host, InvalidElementNameGives100) {
  ASSERT_NO_FATAL_FAILURE(load());
  ASSERT_EQ(rexx("PCRECompile", {"RE", "/a/"}), "0");
  EXPECT_EQ(rexx("PCREExec", {"A B", var("RE"), "a"}), "100");
  EXPECT_EQ(rexx("PCREExecAll", {"1X", var("RE"), "a"}), "100");
}

// An interpreter out of memory answers a set request with RXSHV_MEMFL.
// Every function that sets variables then answers "-2" (not "0" or "100",
// as it did once), and a stem is dropped rather than left with stem.0 set
// and the elements behind it missing.
// function, arguments (the handle goes in as the second), sets that
// succeed before the failure, variable read afterwards (unset expected)
struct NoMemoryRow {
  const char* function;
  std::vector<Argument> args;
  long sets;
  const char* read;
};

TEST(Host, NoMemoryForAVariableGivesMinus2) {
  ASSERT_NO_FATAL_FAILURE(load());
  ASSERT_EQ(rexx("PCRECompile", {"RE", "/(?<num>\\d+)(x)?/"}), "0");
  std::string handle = var("RE");
  const std::vector<NoMemoryRow> rows = {
      {"PCREExec", {"M", "a12b345"}, 0, "M.0"},
      {"PCREExec", {"M", "a12b345"}, 2, "M.0"},
      {"PCREMatch", {"M", "a12b345"}, 3, "M.0"},
      {"PCREExecAll", {"A", "1 22 333"}, 0, "A.0"},
      {"PCREExecAll", {"A", "1 22 333"}, 4, "A.0"},
      {"PCREExecAll", {"A", "1 22 333", std::nullopt, "t"}, 23, "A.0"},
      {"PCRESplit", {"S", "a1b22c"}, 2, "S.0"},
      {"PCRENames", {"NAMES"}, 1, "NAMES.0"},
      {"PCREGrep", {"OUT", "IN"}, 0, "OUT.0"},
      {"PCREGrep", {"OUT", "IN"}, 2, "OUT.0"},
      {"PCREGrepBlock", {"OUT", "a1\nb\nc22\n"}, 3, "OUT.0"},
      {"PCREGrepBlock", {"OUT", "a1\nb\nc22\n", std::nullopt, "N"}, 3, "OUT.0"},
      {"PCRETally", {"T", "a1\nb\nc22\n"}, 2, "T.0"},
      {"PCRETally", {"T", "a1\nb\nc22\n"}, 5, "T.NUM.0"},
      {"PCRESubst", {"OUT", "a1b22", "<$1>"}, 0, "OUT"},
  };
  for (const NoMemoryRow& row : rows) {
    saa_host::drop_variables();
    saa_host::set_variable("IN.0", "3");
    saa_host::set_variable("IN.1", "a1");
    saa_host::set_variable("IN.2", "b");
    saa_host::set_variable("IN.3", "c22");
    std::vector<Argument> args = row.args;
    args.insert(args.begin() + 1, handle);
    std::string label = std::string(row.function) + " " + *row.args[0] + " after " + std::to_string(row.sets);
    saa_host::fail_sets_after(row.sets);
    EXPECT_EQ(rexx(row.function, args), "-2") << label;
    saa_host::fail_sets_after(-1);
    EXPECT_EQ(var(row.read), "(unset)") << label;
    EXPECT_EQ(rexx(row.function, args), "0") << label << ", with memory again";
  }
  saa_host::fail_sets_after(0);
  EXPECT_EQ(rexx("PCRECompile", {"RE2", "/x/"}), "-2");
  saa_host::fail_sets_after(-1);
  EXPECT_EQ(var("RE2"), "(unset)");
}

// PCRETally reads what the stem holds before it adds to it: under a host
// that allocates each fetched value (no buffer given), as Regina does.
TEST(Host, TallyAddsToWhatTheStemHolds) {
  ASSERT_NO_FATAL_FAILURE(load());
  ASSERT_EQ(rexx("PCRECompile", {"RE", "/(?<k>[a-z]+)=(?<n>\\d+)/"}), "0");
  std::string handle = var("RE");
  std::vector<Argument> tail = {std::nullopt, std::nullopt, std::nullopt, "k", "n"};
  std::vector<Argument> first = {"T", handle, "a=1\nb=2\na=3\n"};
  first.insert(first.end(), tail.begin(), tail.end());
  ASSERT_EQ(rexx("PCRETally", first), "0");
  std::vector<Argument> second = {"T", handle, "c=4\na=5\n"};
  second.insert(second.end(), tail.begin(), tail.end());
  ASSERT_EQ(rexx("PCRETally", second), "0");
  EXPECT_EQ(vars("T.0 T.K.0 T.K.1.1 T.K.1.2 T.K.2.1 T.K.2.2 T.K.3.1 T.K.3.2 T.N T.0.1 T.0.2"),
            "5 3 a 3 b 1 c 1 15 2 9");
}

// A result longer than the interpreter's buffer comes in a buffer from
// RexxAllocateMemory; when the host has none to give, PCREQuote says "-2"
// and PCREInit's name is cut to what fits.  No REXX program can make an
// allocation fail.
TEST(Host, LongResultsAndNoMemory) {
  ASSERT_NO_FATAL_FAILURE(load());
  std::string text(200, '+');
  saa_host::Outcome quoted = saa_host::call("PCREQuote", {text});
  ASSERT_TRUE(quoted.called) << quoted.error;
  EXPECT_TRUE(quoted.own_buffer);
  EXPECT_EQ(quoted.value.size(), 400u);
  saa_host::fail_allocations(true);
  EXPECT_EQ(rexx("PCREQuote", {text}), "-2");
  std::string fits(100, '+'), fits_quoted;
  for (char c : fits) fits_quoted += std::string("\\") + c;
  EXPECT_EQ(rexx("PCREQuote", {fits}), fits_quoted) << "a result that fits needs no allocation";
  saa_host::fail_allocations(false);

  // A composite locale name of more than 255 characters.
  const char* categories[] = {"LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY",
                              "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
                              "LC_MEASUREMENT", "LC_IDENTIFICATION"};
  std::string composite;
  for (int i = 0; i < 12; ++i) {
    composite += std::string(i == 0 ? "" : ";") + categories[i] + "=" + (i % 2 == 0 ? "de_DE.ISO-8859-1" : "C.UTF-8");
  }
  ASSERT_GT(composite.size(), 255u);
  saa_host::Outcome whole = saa_host::call("PCREInit", {composite});
  ASSERT_TRUE(whole.called) << whole.error;
  ASSERT_EQ(whole.value, composite) << "the locale fixture (LOCPATH) is missing?";
  EXPECT_TRUE(whole.own_buffer);
  saa_host::fail_allocations(true);
  saa_host::Outcome cut = saa_host::call("PCREInit", {composite});
  saa_host::fail_allocations(false);
  EXPECT_FALSE(cut.own_buffer);
  EXPECT_EQ(cut.value, composite.substr(0, 255));
  EXPECT_EQ(rexx("PCREInit", {"C"}), "C");
}

}  // namespace
