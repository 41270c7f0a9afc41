// PCREInit: the locale whose character tables later compilations use.
#include <cstdlib>
#include <string>

#include "package/frame.h"
#include "pattern/tables.h"

// name = PCREInit([locale])
//   No argument: the built-in tables again, "C"; the locale is not touched.
//   "C" or "c": the C locale.  Empty or omitted: the value of LANG as it
//   stands ("C" when LANG is unset).  A name the C library refuses selects
//   "C".  Returns the name setlocale reports, whole even beyond 255 bytes.
TOLMABIN_HANDLER(PCREInit) {
  using namespace package;
  if (!accepts(Function::kInit, argc)) return kIncorrectCall;
  if (argc == 0) {
    pattern::reset_tables();
    return reply(result, "C");
  }
  std::string name;
  try {
    std::string_view requested = argument(argc, argv, 0);
    if (requested == "C" || requested == "c") {
      name = "C";
    } else if (!requested.empty()) {
      name.assign(requested);
    } else if (const char* lang = std::getenv("LANG")) {
      name = lang;
    } else {
      name = "C";
    }
  } catch (...) {
    name.clear();
    name = "C";  // fits the small-string buffer: cannot throw
  }
  return reply(result, pattern::select_locale(name.c_str()));
}
