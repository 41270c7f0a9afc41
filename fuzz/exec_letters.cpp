// The exec letters of PCREExec: pattern::parse_exec_options held to the
// five letters as written out here (u changes nothing for a pattern
// without 8), and the handler's answers held to their
// effect: /a*/ on "baa" from position 1 matches (empty at 1, or "aa" at 2
// under g) unless A and g together leave nothing.
#include "fuzz/harness.h"
#include "pattern/compile.h"
#include "pattern/match.h"
#include "pattern/options.h"

namespace {

std::string g_handle;

bool reference(std::string_view text, unsigned& options) {
  using namespace pattern::exec_option;
  options = 0;
  for (char c : text) {
    switch (c) {
      case 'A': options |= kAnchored; break;
      case 'b': options |= kNotBol; break;
      case 'e': options |= kNotEol; break;
      case 'g': options |= kNotEmpty; break;
      case 'u': options |= kInvalidUtf; break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_handle = fuzz::compiled_handle("/a*/");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  unsigned options = 0;
  bool ok = pattern::parse_exec_options(text, options);
  unsigned expected_options = 0;
  FUZZ_CHECK(ok == reference(text, expected_options));
  if (ok) FUZZ_CHECK(options == expected_options);

  unsigned cut_options = 0;
  bool cut_ok = reference(fuzz::up_to_nul(text), cut_options);
  fuzz::Outcome outcome = fuzz::call(PCREExec, {{"M"}, {g_handle}, {"baa"}, {"1"}, {std::string(text)}});
  FUZZ_CHECK(outcome.code == 0);
  if (!cut_ok) {
    FUZZ_CHECK(outcome.result == "1");
  } else {
    constexpr unsigned kNothingLeft = pattern::exec_option::kAnchored | pattern::exec_option::kNotEmpty;
    FUZZ_CHECK(outcome.result == ((cut_options & kNothingLeft) == kNothingLeft ? "-1" : "0"));
  }
  return 0;
}
