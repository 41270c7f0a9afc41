#include "pattern/utf8.h"

#include "pattern/valid_runs.h"

namespace pattern {

// One reading of UTF-8 for the whole package (valid_runs.cpp): a text is
// valid when its first valid run is all of it.
bool valid_utf8(const char* text, std::size_t length) noexcept { return valid_run_end(text, length, 0) == length; }

}  // namespace pattern
