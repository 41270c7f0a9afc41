// The start position of PCREExec: pattern::parse_start held to strtol in
// base 10 (whole text, at least 1, clamped to 32 bits), and the handler's
// answers held to it: "6" when refused, otherwise a match of /a*/ on "aaa"
// exactly when the start lies within the subject or just behind it.
#include "fuzz/harness.h"
#include "pattern/compile.h"
#include "pattern/match.h"

namespace {

constexpr char kSubject[] = "aaa";
std::string g_handle;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_handle = fuzz::compiled_handle("/a*/");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t offset = SIZE_MAX;
  bool ok = pattern::parse_start(text, offset);
  std::int64_t value = 0;
  bool expected = fuzz::reference_number(text, 10, value) && value >= 1;
  FUZZ_CHECK(ok == expected);
  if (ok) FUZZ_CHECK(offset == static_cast<std::size_t>(value - 1));

  std::int64_t cut_value = 0;
  bool cut_ok = fuzz::reference_number(fuzz::up_to_nul(text), 10, cut_value) && cut_value >= 1;
  fuzz::Outcome outcome = fuzz::call(PCREExec, {{"M"}, {g_handle}, {kSubject}, {std::string(text)}});
  FUZZ_CHECK(outcome.code == 0);
  if (!cut_ok) {
    FUZZ_CHECK(outcome.result == "6");
  } else {
    bool within = cut_value - 1 <= static_cast<std::int64_t>(sizeof kSubject - 1);
    FUZZ_CHECK(outcome.result == (within ? "0" : "-1"));
  }
  return 0;
}
