// PCRECompile: a delimited pattern into a handle kept in a REXX variable.
#include "package/frame.h"
#include "package/variables.h"
#include "pattern/compile.h"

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
  if (!present(argc, argv, 1)) return reply(result, "2");
  if (!present(argc, argv, 0)) return reply(result, "3");
  pattern::Delimited delimited;
  switch (pattern::parse_delimited(argument(argc, argv, 1), delimited)) {
    case pattern::ParseStatus::kNoPattern:
      return reply(result, "2");
    case pattern::ParseStatus::kBadOption:
      return reply(result, "1");
    case pattern::ParseStatus::kOk:
      break;
  }
  pattern::CompileResult compiled = pattern::compile(delimited);
  set_variable(argument(argc, argv, 0), compiled.text);
  return reply(result, compiled.ok ? "0" : "4");
}
