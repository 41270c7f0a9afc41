// The table of library faults (pattern/library_faults.h) held to what it
// says: every row's example answers through the package as the row gives
// for this build's library, with and without the match data; where the
// row's remedy routes the pattern, the library without the remedy still
// gives the faulty answer (on the versions the row names), and the
// compiled pattern carries the remedy; README.md names every row.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pattern/backend.h"
#include "pattern/budget.h"
#include "pattern/compile.h"
#include "pattern/handle.h"
#include "pattern/iterate.h"
#include "pattern/library_faults.h"
#include "pattern/match.h"
#include "pattern/reading.h"
#include "pattern/registry.h"

namespace {

using pattern::faults::LibraryFault;
using pattern::faults::Remedy;

pattern::faults::Library this_library() { return pattern::backend::library(); }

// Whether the library is a PCRE2 release after 10.42, read from its
// version text ("10.46 2025-08-27").
bool later_pcre2() {
  if (this_library() != pattern::faults::kPcre2) return false;
  unsigned major = 0, minor = 0;
  if (std::sscanf(pattern::backend::library_version(), "%u.%u", &major, &minor) != 2) return false;
  return major > 10 || (major == 10 && minor > 42);
}

std::string_view answer_here(const LibraryFault& fault) {
  if (this_library() == pattern::faults::kPcre1) return fault.pcre1_answer;
  if (later_pcre2() && !fault.later_pcre2_answer.empty()) return fault.later_pcre2_answer;
  return fault.pcre2_answer;
}

// The stem PCREExec sets for `pairs` pairs of `offsets`, or "-1".
std::string stem(const pattern::MatchOutcome& outcome, const std::size_t* offsets) {
  if (outcome.status != pattern::MatchStatus::kMatch) return "-1";
  std::ostringstream out;
  out << 2 * outcome.pairs;
  for (std::size_t i = 0; i < 2 * outcome.pairs; ++i) {
    out << ' ' << (offsets[i] == pattern::kUnset ? 0 : offsets[i] + 1);
  }
  return out.str();
}

unsigned exec_bits(const LibraryFault& fault) {
  unsigned bits = 0;
  EXPECT_TRUE(pattern::parse_exec_options(fault.exec_letters, bits)) << fault.name;
  return bits;
}

// The row's example through pattern::compile and pattern::match (or the
// count of every match), with the match data or without it.
std::string package_answer(const LibraryFault& fault, bool studied) {
  pattern::Delimited delimited;
  EXPECT_EQ(pattern::parse_delimited(fault.pattern, delimited), pattern::ParseStatus::kOk) << fault.name;
  pattern::CompileResult compiled = pattern::compile(delimited);
  if (!compiled.ok) return "refused: " + compiled.text;
  pattern::Target target;
  if (!pattern::parse_handle(compiled.text, target)) return "no handle";
  target.studied = target.studied && studied;
  std::vector<std::size_t> offsets(2 * pattern::kReportedPairs);
  std::string subject(fault.subject);
  if (fault.all_matches) {
    pattern::MatchCursor cursor = pattern::start_matches(target, subject.data(), subject.size(), 0, exec_bits(fault),
                                                         offsets.data(), pattern::kReportedPairs);
    unsigned long count = 0;
    if (pattern::count_matches(cursor, 0, count) != pattern::Step::kEnd) return "error";
    return std::to_string(count);
  }
  pattern::MatchOutcome outcome = pattern::match(target, subject.data(), subject.size(), 0, exec_bits(fault),
                                                 offsets.data(), pattern::kReportedPairs);
  return stem(outcome, offsets.data());
}

// The example compiled by the backend with nothing kept from the library,
// matched with all it made.
std::string unremedied_answer(const LibraryFault& fault) {
  pattern::Delimited delimited;
  EXPECT_EQ(pattern::parse_delimited(fault.pattern, delimited), pattern::ParseStatus::kOk);
  pattern::PatternReading reading = pattern::read_pattern(delimited.text, delimited.options);
  std::string message;
  std::size_t error_offset = 0;
  pattern::backend::Code* code = pattern::backend::compile(delimited.text, delimited.options, nullptr,
                                                           pattern::faults::Preparation{}, reading.control_verb,
                                                           reading, message, error_offset);
  if (code == nullptr) return "refused: " + message;
  std::vector<std::size_t> offsets(2 * pattern::kReportedPairs);
  std::string subject(fault.subject);
  pattern::backend::Session session = pattern::backend::begin_matching(code, true, pattern::kReportedPairs);
  pattern::MatchOutcome outcome = pattern::backend::match(session, subject.data(), subject.size(), 0,
                                                          exec_bits(fault), offsets.data(), 10000000);
  std::string answer = stem(outcome, offsets.data());
  pattern::backend::release(code);
  return answer;
}

// Whether the running library is one of the releases the row was seen in.
bool seen_in_this_release(const LibraryFault& fault) {
  std::string version = pattern::backend::library_version();
  std::string release = version.substr(0, version.find(' '));
  std::string library = this_library() == pattern::faults::kPcre1 ? "PCRE " : "PCRE2 ";
  return std::string(fault.versions).find(library + release) != std::string::npos;
}

TEST(LibraryFaults, EveryExampleAnswersAsItsRowSays) {
  for (std::size_t i = 0; i < pattern::faults::kLibraryFaultCount; ++i) {
    const LibraryFault& fault = pattern::faults::kLibraryFaults[i];
    EXPECT_EQ(package_answer(fault, true), answer_here(fault)) << fault.name;
    EXPECT_EQ(package_answer(fault, false), answer_here(fault)) << fault.name << ", without match data";
  }
}

TEST(LibraryFaults, WithoutTheRemedyTheLibraryStillAnswersWrongly) {
  for (std::size_t i = 0; i < pattern::faults::kLibraryFaultCount; ++i) {
    const LibraryFault& fault = pattern::faults::kLibraryFaults[i];
    if (fault.example_on != this_library() || fault.fault_answer.empty() || !seen_in_this_release(fault)) continue;
    if (fault.remedy == Remedy::kNone) {
      EXPECT_EQ(answer_here(fault), fault.fault_answer) << fault.name;
    } else if (fault.remedy != Remedy::kPackage) {
      if (fault.part == pattern::faults::Part::kJit && !pattern::backend::jit_available()) continue;
      EXPECT_EQ(unremedied_answer(fault), fault.fault_answer) << fault.name;
      EXPECT_NE(fault.fault_answer, answer_here(fault)) << fault.name;
    }
  }
}

TEST(LibraryFaults, TheCompiledPatternCarriesTheRemedy) {
  for (std::size_t i = 0; i < pattern::faults::kLibraryFaultCount; ++i) {
    const LibraryFault& fault = pattern::faults::kLibraryFaults[i];
    if ((fault.libraries & this_library()) == 0) continue;
    pattern::Delimited delimited;
    ASSERT_EQ(pattern::parse_delimited(fault.pattern, delimited), pattern::ParseStatus::kOk);
    pattern::CompileResult compiled = pattern::compile(delimited);
    ASSERT_TRUE(compiled.ok) << fault.name;
    pattern::Target target;
    ASSERT_TRUE(pattern::parse_handle(compiled.text, target));
    const pattern::backend::Code* code = target.object->code;
    if (fault.remedy == Remedy::kNoJit) EXPECT_FALSE(pattern::backend::has_jit_code(code)) << fault.name;
    if (fault.remedy == Remedy::kNoStudy) {
      EXPECT_FALSE(pattern::backend::has_match_data(code)) << fault.name;
      EXPECT_FALSE(pattern::backend::has_jit_code(code)) << fault.name;
    }
  }
}

// The names in README.md's table under "### Library faults": the first
// cell of each row, in backquotes.
std::set<std::string> readme_names() {
  std::filesystem::path readme = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "README.md";
  std::ifstream in(readme);
  EXPECT_TRUE(in.good()) << readme;
  std::set<std::string> names;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("### ", 0) == 0) inside = line == "### Library faults";
    if (!inside || line.rfind("| `", 0) != 0) continue;
    std::size_t end = line.find('`', 3);
    if (end != std::string::npos) names.insert(line.substr(3, end - 3));
  }
  return names;
}

TEST(LibraryFaults, TheReadmeNamesEveryRowAndNoOther) {
  std::set<std::string> rows;
  for (std::size_t i = 0; i < pattern::faults::kLibraryFaultCount; ++i) {
    EXPECT_TRUE(rows.insert(std::string(pattern::faults::kLibraryFaults[i].name)).second)
        << "two rows named " << pattern::faults::kLibraryFaults[i].name;
  }
  EXPECT_EQ(readme_names(), rows);
}

// Former bugs: the routing as both backends had it before it was derived
// from the table, which the derivation must keep.
// Columns: pattern text, library, JIT allowed, study allowed, start-up
// optimisations allowed, auto-possessification allowed.  A group repeated
// possessively has since lost the auto-possessification too
// (auto-possess-before-possessive-group).
struct RoutingRow {
  const char* text;
  pattern::faults::Library library;
  bool jit;
  bool study;
  bool start_optimize;
  bool auto_possess = true;
};

constexpr RoutingRow kFormerRouting[] = {
    {"a+b", pattern::faults::kPcre1, true, true, true},
    {"a+b", pattern::faults::kPcre2, true, true, true},
    {"(a)*+", pattern::faults::kPcre1, false, true, true, false},
    {"(a)*+", pattern::faults::kPcre2, false, true, true, false},
    {"(?=(a))", pattern::faults::kPcre1, false, true, false},
    {"(?!(a))", pattern::faults::kPcre2, false, true, true},
    {"(a)\\1", pattern::faults::kPcre1, false, false, true},
    {"(a)\\1", pattern::faults::kPcre2, true, true, true},
    {"(a\\1)", pattern::faults::kPcre2, true, true, false},
    {"(a)(?1)", pattern::faults::kPcre1, false, false, true},
    {"a(?1)", pattern::faults::kPcre2, false, true, true},
    {"a(*SKIP)b", pattern::faults::kPcre1, false, false, true},
    {"a(*SKIP)b", pattern::faults::kPcre2, false, false, true},
    {"a(?=b)", pattern::faults::kPcre2, true, true, false},
    {"(*UTF)a", pattern::faults::kPcre2, true, true, true},
};

TEST(LibraryFaults, FormerBugsTheRoutingBeforeTheTable) {
  for (const RoutingRow& row : kFormerRouting) {
    pattern::faults::Preparation preparation =
        pattern::faults::preparation_for(pattern::read_pattern(row.text, 0), row.library);
    std::string what = std::string(row.text) + (row.library == pattern::faults::kPcre1 ? " pcre1" : " pcre2");
    EXPECT_EQ(preparation.jit, row.jit) << what;
    EXPECT_EQ(preparation.study, row.study) << what;
    EXPECT_EQ(preparation.start_optimize, row.start_optimize) << what;
    EXPECT_EQ(preparation.auto_possess, row.auto_possess) << what;
  }
}

// The routing of the possessive, atomic, \R and wide-class rows, read from
// the pattern as the library reads it: a comment or quoted text neither
// sets nor hides a mark.  Columns as above.
constexpr RoutingRow kConstructRouting[] = {
    {"a*(c)?+a", pattern::faults::kPcre1, false, true, true, false},
    {"(?:.*?)++x", pattern::faults::kPcre2, false, true, false, false},
    {"(?:.*?)++x", pattern::faults::kPcre1, false, true, false, false},
    {"((?:.{0,}?))++x", pattern::faults::kPcre1, false, true, false, false},  // inside, nested
    {"(?:\\N*)++x", pattern::faults::kPcre2, false, true, false, false},
    {"(?:.*)x(a)++", pattern::faults::kPcre2, false, true, true, false},  // .* outside the possessive group
    {"(?:.?)++x", pattern::faults::kPcre2, false, true, true, false},
    {"(?:[.]*)++x", pattern::faults::kPcre2, false, true, true, false},
    {"(?:\\.*)++x", pattern::faults::kPcre2, false, true, true, false},
    {"(?:\\Q.*\\E)++x", pattern::faults::kPcre2, false, true, true, false},
    {"(?:.(?#c)*)++x", pattern::faults::kPcre1, false, true, false, false},
    {"a*c?+a", pattern::faults::kPcre2, true, true, true, true},  // a possessive item, no group
    {"(?#(a)*+)a", pattern::faults::kPcre1, true, true, true, true},
    {"\\Q(a)*+\\E", pattern::faults::kPcre2, true, true, true, true},
    {"(a)(?#x)*+", pattern::faults::kPcre2, false, true, true, false},
    {"\\R?\\s", pattern::faults::kPcre1, true, true, true, false},
    {"\\R?\\s", pattern::faults::kPcre2, true, true, true, false},
    {"\\Q\\R\\E?\\s", pattern::faults::kPcre2, true, true, true, true},
    {"(?#\\R)\\s", pattern::faults::kPcre1, true, true, true, true},
    {"\\\\R", pattern::faults::kPcre1, true, true, true, true},  // a backslash, then R
    {"\\Q\\E\\R", pattern::faults::kPcre2, true, true, true, false},
    {"(?>a+|)[a]", pattern::faults::kPcre2, true, true, false, true},
    {"(*atomic:a+|)[a]", pattern::faults::kPcre2, true, true, false, true},
    {"(?>a+|)[a]", pattern::faults::kPcre1, true, true, true, true},
    {"(?#(?>)a", pattern::faults::kPcre2, true, true, true, true},
    {"\\Q(?>\\Ea", pattern::faults::kPcre2, true, true, true, true},
    {"[(?>]a", pattern::faults::kPcre2, true, true, true, true},
    {"[^\\x{100}\\x{3ff}]+[ac]", pattern::faults::kPcre1, true, true, true, false},
    {"[^\\x{100}\\x{3ff}]+[ac]", pattern::faults::kPcre2, true, true, true, true},
    {"[\\x{ff}a]+", pattern::faults::kPcre1, true, true, true, true},
    {"[\\x{0ff}\\xff]", pattern::faults::kPcre1, true, true, true, true},
    {"[\\o{400}]", pattern::faults::kPcre1, true, true, true, false},
    {"[a\xC4\x80]", pattern::faults::kPcre1, true, true, true, false},  // U+0100 written in UTF-8
    {"[\\Q\xC4\x80\\E]", pattern::faults::kPcre1, true, true, true, false},
    {"\\x{100}[a]", pattern::faults::kPcre1, true, true, true, true},  // wide, but no class
    {"[\xC3\xA9]", pattern::faults::kPcre1, true, true, true, true},  // U+00E9
    {"(?#[\\x{100}])a", pattern::faults::kPcre1, true, true, true, true},
    // The patterns of bench/'s dense-count, per-line and records jobs keep
    // everything the library makes.
    {"a", pattern::faults::kPcre1, true, true, true, true},
    {"a", pattern::faults::kPcre2, true, true, true, true},
    {"^(\\S+) \\S+ \\S+ \\[[^\\]]+\\] \"GET (\\S+) HTTP/[0-9.]+\" 200 (\\d+)", pattern::faults::kPcre1, true, true,
     true, true},
    {"^(\\S+) \\S+ \\S+ \\[[^\\]]+\\] \"GET (\\S+) HTTP/[0-9.]+\" 200 (\\d+)", pattern::faults::kPcre2, true, true,
     true, true},
    {"^#define\\s+\\w+_MAX\\b", pattern::faults::kPcre1, true, true, true, true},
    {"agggtaaa|tttaccct", pattern::faults::kPcre2, true, true, true, true},
};

TEST(LibraryFaults, TheConstructsRouteFromThePatternsReading) {
  for (const RoutingRow& row : kConstructRouting) {
    pattern::faults::Preparation preparation =
        pattern::faults::preparation_for(pattern::read_pattern(row.text, 0), row.library);
    std::string what = std::string(row.text) + (row.library == pattern::faults::kPcre1 ? " pcre1" : " pcre2");
    EXPECT_EQ(preparation.jit, row.jit) << what;
    EXPECT_EQ(preparation.study, row.study) << what;
    EXPECT_EQ(preparation.start_optimize, row.start_optimize) << what;
    EXPECT_EQ(preparation.auto_possess, row.auto_possess) << what;
  }
}

}  // namespace
