// What a compiled pattern tells about its capturing groups.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "pattern/handle.h"

namespace pattern {

// Number of capturing groups, not counting the whole match.
std::size_t capture_count(const Target& target) noexcept;

struct GroupName {
  int number;
  std::string_view name;  // inside the compiled pattern: valid while the Target is held
};

// The named groups, ordered by group number (a name that several groups
// share under (?J) appears once per group).  Throws std::bad_alloc.
std::vector<GroupName> group_names(const Target& target);

}  // namespace pattern
