#include "pattern/backend_shared.h"

namespace pattern::backend {
namespace {

// Plain data, read at a fixed offset from the thread pointer (see the
// backends' thread state): only failed attempts reach it.
__attribute__((tls_model("initial-exec"))) thread_local FailureRecord thread_failure{};

struct ThreadRelease {
  void (*release)() = nullptr;
  ~ThreadRelease() {
    if (release != nullptr) release();
  }
};

__attribute__((tls_model("initial-exec"))) thread_local bool release_registered = false;

}  // namespace

FailureRecord& failure_record() noexcept { return thread_failure; }

void release_at_thread_exit(void (*release)()) noexcept {
  if (release_registered) return;
  release_registered = true;
  thread_local ThreadRelease at_exit;
  at_exit.release = release;
}

}  // namespace pattern::backend
