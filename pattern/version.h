#pragma once


namespace pattern {

// The library's own version text, asked of the library at each call.
const char* library_version() noexcept;

}  // namespace pattern
