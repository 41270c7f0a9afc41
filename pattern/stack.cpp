#include "pattern/stack.h"

#include <pthread.h>

#include <cstdint>

namespace pattern {
namespace {

struct Bounds {
  std::uintptr_t low = 0;   // lowest usable address, above the guard page; 0 when unknown
  std::uintptr_t high = 0;  // one past the highest
};

// The calling thread's stack as the C library knows it.  Learnt once per
// thread: pthread_getattr_np reads /proc for the main thread.
const Bounds& thread_bounds() {
  thread_local const Bounds bounds = [] {
    Bounds b;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return b;
    void* base = nullptr;
    std::size_t size = 0;
    std::size_t guard = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0) {
      pthread_attr_getguardsize(&attr, &guard);
      b.low = reinterpret_cast<std::uintptr_t>(base) + guard;
      b.high = reinterpret_cast<std::uintptr_t>(base) + size;
    }
    pthread_attr_destroy(&attr);
    return b;
  }();
  return bounds;
}

}  // namespace

std::size_t free_stack_bytes() noexcept {
  // The frame address, not the address of a local: AddressSanitizer's
  // detect_stack_use_after_return (on by default from clang 15) moves
  // locals to a fake stack in the heap, which lies outside the bounds, and
  // the budget would then be the small one on any thread.  The frame
  // address is the machine stack's under every sanitizer.
  auto sp = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  const Bounds& bounds = thread_bounds();
  // A host running the interpreter on a stack of its own (a coroutine or
  // fiber from makecontext) is outside the thread's bounds: its size is
  // unknown, so only the small budget is safe.
  if (bounds.low == 0 || sp <= bounds.low || sp >= bounds.high) return kUnknownStackBytes;
  return static_cast<std::size_t>(sp - bounds.low);
}

}  // namespace pattern
