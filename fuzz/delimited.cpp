// The delimited pattern of PCRECompile: pattern::parse_delimited held to
// the syntax as written in the reference (first byte delimits, its last
// later occurrence closes, every byte behind is a letter), and the
// handler's result held to the parse.
#include "fuzz/harness.h"
#include "pattern/compile.h"
#include "pattern/options.h"

namespace {

struct Letter {
  char letter;
  unsigned bits;
};

// The compile letters, from the option names rather than from the
// package's own table, so that a wrong row there shows.
namespace co = pattern::compile_option;
constexpr Letter kLetters[] = {
    {'i', co::kCaseless}, {'m', co::kMultiline},     {'s', co::kDotAll},   {'x', co::kExtended},
    {'X', co::kExtended}, {'A', co::kAnchored},      {'E', co::kDollarEndOnly}, {'U', co::kUngreedy},
    {'g', co::kNotEmpty}, {'G', co::kNotEmpty},      {'8', co::kUtf},
};

struct Expected {
  pattern::ParseStatus status;
  std::string_view text;
  unsigned options;
};

Expected reference(std::string_view argument) {
  if (argument.empty()) return {pattern::ParseStatus::kNoPattern, {}, 0};
  std::size_t close = 0;
  for (std::size_t i = 1; i < argument.size(); ++i) {
    if (argument[i] == argument[0]) close = i;
  }
  if (close == 0) return {pattern::ParseStatus::kNoPattern, {}, 0};
  unsigned options = 0;
  for (std::size_t i = close + 1; i < argument.size(); ++i) {
    bool known = false;
    for (const Letter& l : kLetters) {
      if (l.letter == argument[i]) {
        options |= l.bits;
        known = true;
      }
    }
    if (!known) return {pattern::ParseStatus::kBadOption, {}, 0};
  }
  return {pattern::ParseStatus::kOk, argument.substr(1, close - 1), options};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view argument(reinterpret_cast<const char*>(data), size);
  pattern::Delimited got;
  pattern::ParseStatus status = pattern::parse_delimited(argument, got);
  Expected expected = reference(argument);
  FUZZ_CHECK(status == expected.status);
  if (status == pattern::ParseStatus::kOk) {
    FUZZ_CHECK(got.text.data() == expected.text.data() && got.text.size() == expected.text.size());
    FUZZ_CHECK(got.options == expected.options);
  }

  // The handler reads the argument up to its first NUL; only the refusals
  // are called through it, since a compilation is the business of the
  // compile_exec target.
  Expected cut = reference(fuzz::up_to_nul(argument));
  if (cut.status != pattern::ParseStatus::kOk) {
    fuzz::Outcome outcome = fuzz::call(PCRECompile, {{"RE"}, {std::string(argument)}});
    FUZZ_CHECK(outcome.code == 0);
    FUZZ_CHECK(outcome.result == (cut.status == pattern::ParseStatus::kNoPattern ? "2" : "1"));
  }
  return 0;
}
