// PCREFree: releasing a compiled pattern by its handle.
#include "package/frame.h"
#include "pattern/handle.h"

namespace {

constexpr ULONG kHandleArgument = 0;

}  // namespace

// rc = PCREFree(handle)
//   "0": the handle's key is freed; it and every copy of it give "5" from
//   now on.  The pattern goes when no key names it any more and no call on
//   another thread is matching with it.  "5": the handle names nothing
//   (malformed, never issued, or freed already).
TOLMABIN_HANDLER(PCREFree) {
  using namespace package;
  if (!accepts(Function::kFree, argc)) return kIncorrectCall;
  return reply(result, pattern::free_handle(argument(argc, argv, kHandleArgument)) ? Code::kOk : Code::kBadHandle);
}
