// The handle text of PCREExec: pattern::parse_handle held to strtol in base
// 16 over the rules of the handle (prefix, closing bracket, first colon,
// each part consumed whole), against keys issued at start-up, and the
// handler's "5" held to the parse.
#include <map>

#include "fuzz/harness.h"
#include "pattern/compile.h"
#include "pattern/match.h"
#include "pattern/registry.h"

namespace {

// key -> study number of the object it leads to, for every key issued.
std::map<std::int64_t, std::int64_t>& issued() {
  static std::map<std::int64_t, std::int64_t> keys;
  return keys;
}

// Patterns compiled before fuzzing; the repeated one gets a second key for
// the same object.  Each matches the subject "a" or fails cleanly.
constexpr std::string_view kPatterns[] = {"/a/", "/b/i", "/a/", "/(a)|x/", "/^$/"};

struct Expected {
  bool ok;
  std::int64_t key;
  std::int64_t study;
};

Expected reference(std::string_view text) {
  constexpr std::size_t kCopySize = 128;
  constexpr std::string_view kPrefix = "PCRE[";
  Expected no{false, 0, 0};
  if (text.size() >= kCopySize || text.substr(0, kPrefix.size()) != kPrefix) return no;
  if (text.size() == kPrefix.size() || text.back() != ']') return no;
  std::string_view inner = text.substr(kPrefix.size(), text.size() - kPrefix.size() - 1);
  std::size_t colon = inner.find(':');
  std::int64_t key = 0;
  std::int64_t study = 0;
  if (colon != std::string_view::npos && !fuzz::reference_number(inner.substr(colon + 1), 16, study)) return no;
  if (!fuzz::reference_number(inner.substr(0, colon), 16, key)) return no;
  auto it = issued().find(key);
  if (it == issued().end()) return no;
  if (study != 0 && study != it->second) return no;
  return {true, key, study};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (std::string_view argument : kPatterns) {
    pattern::Delimited delimited;
    FUZZ_CHECK(pattern::parse_delimited(argument, delimited) == pattern::ParseStatus::kOk);
    pattern::CompileResult compiled = pattern::compile(delimited);
    FUZZ_CHECK(compiled.ok && compiled.text.size() == pattern::kHandleLength);
    std::int64_t key = 0;
    std::int64_t study = 0;
    FUZZ_CHECK(pattern::read_handle(compiled.text, key, study));
    FUZZ_CHECK(key == pattern::last_key() && issued().count(key) == 0);
    FUZZ_CHECK(compiled.text == fuzz::handle_text(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(study)));
    issued()[key] = pattern::find_key(key)->study_id;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  pattern::Target target;
  bool ok = pattern::parse_handle(text, target);
  Expected expected = reference(text);
  FUZZ_CHECK(ok == expected.ok);
  if (ok) {
    FUZZ_CHECK(target.object == pattern::find_key(expected.key));
    FUZZ_CHECK(target.studied == (expected.study != 0));
  }

  // Through the handler, which reads the handle up to its first NUL.
  Expected cut = reference(fuzz::up_to_nul(text));
  fuzz::Outcome outcome = fuzz::call(PCREExec, {{"M"}, {std::string(text)}, {"a"}});
  FUZZ_CHECK(outcome.code == 0);
  if (cut.ok) {
    FUZZ_CHECK(fuzz::one_of(outcome.result, {"0", "-1"}));
  } else {
    FUZZ_CHECK(outcome.result == "5");
  }
  return 0;
}
