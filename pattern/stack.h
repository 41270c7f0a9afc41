// How much machine stack the calling thread has left, for libraries that
// recurse on it.
#pragma once

#include <cstddef>

namespace pattern {

// Bytes between the caller's stack pointer and the lowest usable address
// of the calling thread's stack (above its guard page).  When the bounds
// cannot be learnt, or the stack pointer lies outside them (a fiber or
// coroutine stack of the host's), kUnknownStackBytes: a budget that fits
// any such stack of 128 KiB or more.
inline constexpr std::size_t kUnknownStackBytes = 96 * 1024;
std::size_t free_stack_bytes() noexcept;

}  // namespace pattern
