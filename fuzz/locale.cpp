// The locale name of PCREInit.  The first byte chooses the call: no
// argument, an omitted one, two arguments, or the rest of the input as the
// name.  Every answer is held to the C library's own view afterwards: the
// name is what setlocale reports, the tables in force classify every byte
// as the locale does, and a second call with the same name keeps the same
// set of tables instead of making another.
#include <clocale>
#include <cctype>

#include "fuzz/harness.h"
#include "pattern/compile.h"
#include "pattern/match.h"
#include "pattern/tables.h"

namespace {

enum Form : std::uint8_t { kNoArgument, kOmitted, kTwoArguments, kName, kForms };

constexpr int kCharacters = 256;

// Compiles /\w/ with the tables in force and checks it against isalnum and
// the underscore, the word class pcre_maketables derives from the locale.
void check_word_class() {
  pattern::Delimited delimited;
  FUZZ_CHECK(pattern::parse_delimited("/\\w/", delimited) == pattern::ParseStatus::kOk);
  pattern::CompileResult compiled = pattern::compile(delimited);
  FUZZ_CHECK(compiled.ok);
  pattern::Target target;
  FUZZ_CHECK(pattern::parse_handle(compiled.text, target));
  std::size_t offsets[2];
  for (int c = 0; c < kCharacters; ++c) {
    char subject = static_cast<char>(c);
    pattern::MatchOutcome outcome = pattern::match(target, &subject, 1, 0, 0, offsets, 1);
    bool word = std::isalnum(c) != 0 || c == '_';
    FUZZ_CHECK((outcome.status == pattern::MatchStatus::kMatch && outcome.pairs == 1) == word);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Form form = size == 0 ? kNoArgument : static_cast<Form>(data[0] % kForms);
  std::string name = size <= 1 ? std::string() : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::Outcome outcome;
  switch (form) {
    case kNoArgument:
      outcome = fuzz::call(PCREInit, {});
      FUZZ_CHECK(outcome.code == 0 && outcome.result == "C");
      FUZZ_CHECK(pattern::current_tables() == nullptr);
      return 0;
    case kTwoArguments:
      outcome = fuzz::call(PCREInit, {{name}, {name}});
      FUZZ_CHECK(outcome.code == fuzz::kIncorrectCall);
      return 0;
    case kOmitted:
      outcome = fuzz::call(PCREInit, {fuzz::omitted()});
      break;
    case kName:
    case kForms:
      outcome = fuzz::call(PCREInit, {{name}});
      break;
  }
  FUZZ_CHECK(outcome.code == 0);
  const char* in_force = std::setlocale(LC_ALL, nullptr);
  FUZZ_CHECK(in_force != nullptr && outcome.result == in_force);
  const unsigned char* tables = pattern::current_tables();
  FUZZ_CHECK(tables != nullptr);
  check_word_class();

  fuzz::Outcome again = fuzz::call(PCREInit, {form == kOmitted ? fuzz::omitted() : fuzz::Argument{name}});
  FUZZ_CHECK(again.code == 0 && again.result == outcome.result);
  FUZZ_CHECK(pattern::current_tables() == tables);
  return 0;
}
