// PCRELoad and PCREDrop: registration of FunctionTable with the interpreter.
#include "package/frame.h"
#include "pattern/tables.h"

// rc = PCRELoad(): registers every function of the package; always "0".
TOLMABIN_HANDLER(PCRELoad) {
  using namespace package;
  if (!accepts(Function::kLoad, argc)) return kIncorrectCall;
  (void)argv;
  // The interpreter's answers are not looked at: a name already registered
  // (PCRELoad itself, by the program that called it) is not a failure.
  for (const FunctionEntry& entry : kFunctionTable) {
    RexxRegisterFunctionDll(entry.name, kModuleName, entry.name);
  }
  return reply(result, Code::kOk);
}

// rc = PCREDrop(): deregisters every function and empties the tables slot;
// always "0".  Patterns compiled before keep their own tables.
TOLMABIN_HANDLER(PCREDrop) {
  using namespace package;
  if (!accepts(Function::kDrop, argc)) return kIncorrectCall;
  (void)argv;
  for (const FunctionEntry& entry : kFunctionTable) {
    RexxDeregisterFunction(entry.name);
  }
  pattern::reset_tables();
  return reply(result, Code::kOk);
}
