// Compilation and matching on small machine stacks, which a REXX program
// cannot arrange: a host thread of 192 KiB, and a fiber made with
// makecontext whose stack lies outside the thread's own.  A fault here
// kills the process (the fiber's stack has a guard page below it).
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <cstddef>
#include <string>

#include "pattern/compile.h"
#include "pattern/match.h"
#include "pattern/options.h"

namespace {

constexpr std::size_t kSmallThreadStack = 192 * 1024;
constexpr std::size_t kFiberStack = 512 * 1024;
constexpr std::size_t kPage = 4096;

std::string nested(std::size_t depth) {
  return "/" + std::string(depth, '(') + "a" + std::string(depth, ')') + "/";
}

pattern::CompileResult compile_argument(const std::string& argument) {
  pattern::Delimited delimited;
  EXPECT_EQ(pattern::parse_delimited(argument, delimited), pattern::ParseStatus::kOk);
  return pattern::compile(delimited);
}

struct DepthRow {
  std::size_t depth;
  bool compiles;  // on a 192 KiB thread
};

// Former bug: depth 200 killed a host thread with a 192 KiB stack inside
// pcre_compile (some 0.8 KiB per level); now refused with "4" and a message
// of the package's own.  Shallow patterns still compile there, also in the
// ThreadSanitizer build, whose frames leave the thread less stack (depth
// 100 was refused there: the bound is conservative).
// columns: nesting depth, compiles on the small thread
constexpr DepthRow kDepthRows[] = {
    {10, true},
    {50, true},
    {200, false},
    {249, false},
};

void* compile_rows(void* failures) {
  for (const DepthRow& row : kDepthRows) {
    pattern::CompileResult result = compile_argument(nested(row.depth));
    bool as_expected = result.ok == row.compiles &&
                       (row.compiles || result.text == "groups nested too deeply for the stack of this thread");
    if (!as_expected) ++*static_cast<int*>(failures);
  }
  return nullptr;
}

TEST(Stack, DeepPatternOnSmallThreadIsRefused) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, kSmallThreadStack), 0);
  int failures = 0;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, compile_rows, &failures), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(failures, 0);
  // The same patterns on the test's own 8 MiB stack all compile.  Former
  // bug: under AddressSanitizer with detect_stack_use_after_return (clang
  // 15 and later by default; the sanitizer build's tests turn it on for gcc
  // too) the free stack was measured from a local moved to the heap, so
  // every thread got the small budget and depth 249 was refused here.
  EXPECT_TRUE(compile_argument(nested(249)).ok);
}

struct Fiber {
  ucontext_t caller;
  ucontext_t context;
  pattern::MatchStatus status = pattern::MatchStatus::kError;
  bool compiled_64 = false;  // groups nested 64 deep: within the small budget
  bool compiled_65 = true;   // one more: refused
};

Fiber* g_fiber = nullptr;

void match_on_fiber() {
  pattern::CompileResult compiled = compile_argument("/(a|b)*/");
  pattern::Target target;
  if (compiled.ok && pattern::parse_handle(compiled.text, target)) {
    std::string subject(600, 'a');
    std::size_t offsets[2 * 2];
    // A: anchored, so the interpreter, which recurses on the stack.
    g_fiber->status = pattern::match(target, subject.data(), subject.size(), 0, pattern::exec_option::kAnchored,
                                     offsets, 2)
                          .status;
  }
  g_fiber->compiled_64 = compile_argument(nested(64)).ok;
  g_fiber->compiled_65 = compile_argument(nested(65)).ok;
  swapcontext(&g_fiber->context, &g_fiber->caller);
}

void* run_fiber(void* fiber) {
  g_fiber = static_cast<Fiber*>(fiber);
  swapcontext(&g_fiber->caller, &g_fiber->context);
  return nullptr;
}

// Former bug: the recursion budget came from the thread's stack bounds, and
// on a fiber stack above them it was unbounded: /(a|b)*/ with A on 600
// characters wrote past a 512 KiB fiber stack.  Outside the bounds the
// budget is now a small one: a clean answer (a match, or the depth limit).
TEST(Stack, FiberOutsideTheThreadsStackStaysWithinIt) {
  // Mapped before the thread is made, so that its stack lies below this
  // one: the stack pointer on the fiber is above the thread's bounds.
  void* area = mmap(nullptr, kFiberStack + kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(area, MAP_FAILED);
  ASSERT_EQ(mprotect(area, kPage, PROT_NONE), 0);  // the guard below the fiber's stack
  Fiber fiber;
  ASSERT_EQ(getcontext(&fiber.context), 0);
  fiber.context.uc_stack.ss_sp = static_cast<char*>(area) + kPage;
  fiber.context.uc_stack.ss_size = kFiberStack;
  fiber.context.uc_link = nullptr;
  makecontext(&fiber.context, match_on_fiber, 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, nullptr, run_fiber, &fiber), 0);
  pthread_join(thread, nullptr);
  EXPECT_TRUE(fiber.status == pattern::MatchStatus::kMatch || fiber.status == pattern::MatchStatus::kDepthLimit)
      << static_cast<int>(fiber.status);
  EXPECT_TRUE(fiber.compiled_64);
  EXPECT_FALSE(fiber.compiled_65);
  munmap(area, kFiberStack + kPage);
}

}  // namespace
