// The information functions: version texts and credit lines.
#include "credits.h"
#include "package/frame.h"
#include "package_version.h"
#include "pattern/version.h"

// text = PCREVersion(): the PCRE library's version, asked at every call.
TOLMABIN_HANDLER(PCREVersion) {
  using namespace package;
  if (!accepts(Function::kVersion, argc)) return kIncorrectCall;
  (void)argv;
  return reply(result, pattern::library_version());
}

// text = PCRERxVersion(): the package's own version, the project's in CMake.
TOLMABIN_HANDLER(PCRERxVersion) {
  using namespace package;
  if (!accepts(Function::kRxVersion, argc)) return kIncorrectCall;
  (void)argv;
  return reply(result, TOLMABIN_VERSION);
}

// text = PCREAuthor(): credit line of the PCRE library's author, 29 characters.
TOLMABIN_HANDLER(PCREAuthor) {
  using namespace package;
  if (!accepts(Function::kAuthor, argc)) return kIncorrectCall;
  (void)argv;
  return reply(result, TOLMABIN_AUTHOR_LINE);
}

// text = PCREPortAuthor(): credit line of this package's author, 29 characters.
TOLMABIN_HANDLER(PCREPortAuthor) {
  using namespace package;
  if (!accepts(Function::kPortAuthor, argc)) return kIncorrectCall;
  (void)argv;
  return reply(result, TOLMABIN_PORT_AUTHOR_LINE);
}
