// Character tables and locale selection.
//
// CurrentTables is one process-wide slot naming the tables that later
// compilations use; null means PCRE's built-in tables.  Every set that was
// ever put in the slot stays valid until the process ends, so a pattern
// compiled with a superseded set keeps matching with it.  Sets are kept once
// per distinct content: a locale that yields the same 1088 bytes as a kept
// set reuses that set, which keeps memory bounded however often PCREInit runs.
#pragma once

#include <string>
#include <string_view>

namespace pattern {

// The tables in force, read atomically; null for the built-in tables.
const unsigned char* current_tables() noexcept;

// Empties the slot: later compilations use the built-in tables.  The locale
// in force is not touched.
void reset_tables() noexcept;

// Selects `locale` for LC_ALL (an empty name takes the environment's, as
// setlocale does), falling back to "C" when the C library refuses it, builds
// tables under it and installs them.  Returns the name setlocale reports.
// When no memory is left for the tables the slot is left empty.
std::string select_locale(const char* locale) noexcept;

}  // namespace pattern
