#include "pattern/version.h"

#include <pcre.h>

namespace pattern {

const char* library_version() noexcept { return pcre_version(); }

}  // namespace pattern
