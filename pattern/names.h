// What a compiled pattern tells about its capturing groups.
#pragma once

#include <string_view>
#include <vector>

#include "pattern/match.h"

namespace pattern {

// Number of capturing groups, not counting the whole match.
int capture_count(const Target& target) noexcept;

struct GroupName {
  int number;
  std::string_view name;  // inside the compiled pattern, which is never released
};

// The named groups, ordered by group number (a name that several groups
// share under (?J) appears once per group).  Throws std::bad_alloc.
std::vector<GroupName> group_names(const Target& target);

}  // namespace pattern
