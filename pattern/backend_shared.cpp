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

bool has_jit_code(const Code* code) noexcept { return facts_of(code).jit; }
bool steps_by_start(const Code* code) noexcept { return facts_of(code).by_start; }
bool skips_lf_after_cr(const Code* code) noexcept { return facts_of(code).skip_lf; }
std::size_t capture_count(const Code* code) noexcept { return facts_of(code).captures; }
bool is_utf(const Code* code) noexcept { return facts_of(code).utf; }
bool crlf_is_newline(const Code* code) noexcept { return facts_of(code).crlf; }

FailureRecord& failure_record() noexcept { return thread_failure; }

void release_at_thread_exit(void (*release)()) noexcept {
  if (release_registered) return;
  release_registered = true;
  thread_local ThreadRelease at_exit;
  at_exit.release = release;
}

}  // namespace pattern::backend
