// PCREKeepMemory: the C library told to keep freed memory for reuse.
//
// Regina copies every string it passes or assigns into memory it mallocs
// and frees again, so a program that handles large strings one after
// another (a file read in blocks of 64 KiB) has glibc hand the top of the
// heap back to the kernel, and take large blocks with mmap, again and
// again: every copy then faults its pages in anew, a third of the time of
// a sparse search over a file.  glibc reads GLIBC_TUNABLES only when a
// process starts; mallopt sets the same thresholds from inside it, so a
// program need not start a second interpreter to have them.  It changes how
// the whole process holds memory, which is why only a program that asks
// for it gets it.
#include <malloc.h>

#include "package/frame.h"

namespace {

// Freed memory kept at the top of the heap before any goes back.
constexpr int kTrimThreshold = 256 * 1024 * 1024;
// Blocks up to this size come from the heap, not from mmap: glibc's
// largest (32 MiB on a 64-bit system; mallopt refuses more).
constexpr int kMmapThreshold = 32 * 1024 * 1024;

}  // namespace

// rc = PCREKeepMemory()
//   "0": from now on the C library keeps up to 256 MiB of freed memory for
//   reuse and serves blocks up to 32 MiB from its heap.  "-2": the C
//   library refused or has no such settings (not glibc); nothing changed
//   then, or only the first of the two.
TOLMABIN_HANDLER(PCREKeepMemory) {
  using namespace package;
  if (!accepts(Function::kKeepMemory, argc)) return kIncorrectCall;
  (void)argv;
#if defined(__GLIBC__)
  bool kept = mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1 && mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1;
  return reply(result, kept ? Code::kOk : Code::kFailed);
#else
  return reply(result, Code::kFailed);
#endif
}
