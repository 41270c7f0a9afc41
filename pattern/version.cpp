/*
 * Passes the version request on to the backend, keeping no copy.
 */
#include "pattern/version.h"

#include "pattern/backend.h"

namespace pattern {

const char* library_version() noexcept { return backend::library_version(); }

}  // namespace pattern
