// PCRELimit, the calling thread's limits on matching, and PCRELastError,
// why its last failed call failed.
#include <cctype>
#include <charconv>
#include <cstdint>

#include "package/frame.h"
#include "pattern/budget.h"

namespace {

using package::Code;

constexpr ULONG kNameArgument = 0;
constexpr ULONG kValueArgument = 1;
constexpr std::size_t kDigits = 24;

struct LimitName {
  std::string_view name;
  pattern::Limit limit;
  std::uint32_t smallest;  // 0 turns the limit off
};

constexpr LimitName kLimitNames[] = {
    {"MATCH", pattern::Limit::kMatch, 1},
    {"DEPTH", pattern::Limit::kDepth, 1},
    {"HEAP", pattern::Limit::kHeap, 1},
    {"WORK", pattern::Limit::kWork, 0},
};

bool same_letters(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i]) return false;
  }
  return true;
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Digits only (blanks around them allowed), at most 4294967295.
bool read_value(std::string_view text, std::uint32_t& value) {
  text = trim_blanks(text);
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// rc = PCRELimit(name [, value])
//   name MATCH, DEPTH, HEAP or WORK, in any case; any other name is REXX
//   error 40.  With one argument: the calling thread's value.  With a
//   value, a whole number (MATCH, DEPTH, HEAP at least 1, WORK at least 0,
//   none above 4294967295) or DEFAULT: "0" and the value is the thread's
//   from its next call on; "7" for any other value, nothing changed.
TOLMABIN_HANDLER(PCRELimit) {
  using namespace package;
  if (!accepts(Function::kLimit, argc)) return kIncorrectCall;
  std::string_view name = trim_blanks(argument(argc, argv, kNameArgument));
  const LimitName* found = nullptr;
  for (const LimitName& entry : kLimitNames) {
    if (same_letters(name, entry.name)) found = &entry;
  }
  if (found == nullptr) return kIncorrectCall;
  if (argc <= kValueArgument || argv[kValueArgument].strptr == nullptr) {
    char digits[kDigits];
    char* end = std::to_chars(digits, digits + sizeof digits, pattern::limit(found->limit)).ptr;
    return reply(result, std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  std::string_view text = argument(argc, argv, kValueArgument);
  std::uint32_t value = 0;
  if (same_letters(trim_blanks(text), "DEFAULT")) {
    value = pattern::default_limit(found->limit);
  } else if (!read_value(text, value) || value < found->smallest) {
    return reply(result, Code::kBadLimit);
  }
  pattern::set_limit(found->limit, value);
  return reply(result, Code::kOk);
}

// rc = PCRELastError()
//   Why the calling thread's last call of the package failed: "" when it
//   succeeded or found no match, else a word (MATCHLIMIT, DEPTHLIMIT,
//   HEAPLIMIT, JITSTACK, WORKLIMIT, BADUTF8, BADOFFSET, NOMEMORY, TOOLONG,
//   INTERNAL), for BADUTF8 the one-based position of the first bad byte,
//   and the library's message.
TOLMABIN_HANDLER(PCRELastError) {
  using namespace package;
  (void)argv;
  if (!accepts(Function::kLastError, argc)) return kIncorrectCall;
  return reply(result, pattern::failure_text());
}
