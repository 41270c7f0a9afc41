// PCRECompile, and PCRECompilePos, which also tells where a refused
// pattern went wrong.
#include <charconv>

#include "package/frame.h"
#include "package/variables.h"
#include "pattern/compile.h"

namespace {

using package::Code;

constexpr ULONG kNameArgument = 0;
constexpr ULONG kPatternArgument = 1;
constexpr ULONG kPositionArgument = 2;
constexpr std::size_t kPositionDigits = 24;

// The tests and the compilation both functions make: the result, with
// `compiled` filled when the library was asked (kOk or kRefused), and
// `position` the one-based byte position PCRECompilePos reports.
Code compile_argument(ULONG argc, const RXSTRING* argv, pattern::CompileResult& compiled, std::size_t& position) {
  using namespace package;
  std::string_view text = argument(argc, argv, kPatternArgument);
  // One past the end of the text: where a closing delimiter was wanted.
  position = text.size() + 1;
  if (!present(argc, argv, kPatternArgument)) return Code::kNoPattern;
  if (!present(argc, argv, kNameArgument)) return Code::kNoName;
  pattern::Delimited delimited;
  switch (pattern::parse_delimited(text, delimited)) {
    case pattern::ParseStatus::kNoPattern:
      return Code::kNoPattern;
    case pattern::ParseStatus::kBadOption:
      position = delimited.bad_letter + 1;
      return Code::kBadLetter;
    case pattern::ParseStatus::kOk:
      break;
  }
  compiled = pattern::compile(delimited);
  position = compiled.library_refused ? compiled.error_offset + 1 : 0;
  if (!set_variable(argument(argc, argv, kNameArgument), compiled.text)) return Code::kFailed;
  return compiled.ok ? Code::kOk : Code::kRefused;
}

}  // namespace

// rc = PCRECompile(name, /pattern/flags)
//   "0": compiled, the variable holds the handle.  "1": a byte after the
//   closing delimiter is no option letter.  "2": the pattern argument is
//   omitted, empty or has no closing delimiter.  "3": the name is omitted or
//   empty.  "4": refused by the library (or no memory, or the registry is
//   full); the variable holds the message.  Tested in that order of causes:
//   2, 3, then 2 or 1 from the pattern's form, then 4.
TOLMABIN_HANDLER(PCRECompile) {
  using namespace package;
  if (!accepts(Function::kCompile, argc)) return kIncorrectCall;
  pattern::CompileResult compiled;
  std::size_t position = 0;
  return reply(result, compile_argument(argc, argv, compiled, position));
}

// rc = PCRECompilePos(name, /pattern/flags, position-name)
//   As PCRECompile, and the variable position-name receives, with "0", 0,
//   and with "4" the one-based byte position in the pattern text (the
//   bytes between the delimiters) where the library stopped reading it, or
//   0 when the refusal is not the library's (letters g and G, no memory,
//   a full registry).  With "1" it receives the one-based position in the
//   argument of the first byte after the closing delimiter that is no
//   option letter, with "2" one past the end of the argument (1 when it is
//   omitted or empty).  "3" also for an omitted or empty position name,
//   tested after the name; with "3" nothing is set.
TOLMABIN_HANDLER(PCRECompilePos) {
  using namespace package;
  if (!accepts(Function::kCompilePos, argc)) return kIncorrectCall;
  if (present(argc, argv, kPatternArgument) && present(argc, argv, kNameArgument) &&
      !present(argc, argv, kPositionArgument)) {
    return reply(result, Code::kNoName);
  }
  pattern::CompileResult compiled;
  std::size_t position = 0;
  Code code = compile_argument(argc, argv, compiled, position);
  if (code != Code::kNoName && present(argc, argv, kPositionArgument)) {
    char digits[kPositionDigits];
    char* end = std::to_chars(digits, digits + sizeof digits, position).ptr;
    set_variable(argument(argc, argv, kPositionArgument),
                 std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  return reply(result, code);
}
