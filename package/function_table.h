// FunctionTable: every exported function, in registration order, with the
// argument counts it accepts.  PCRELoad registers and PCREDrop deregisters
// the rows in this order; the frame refuses any other count with 40.
#pragma once

#include <cstddef>

#include "package/rexx.h"

namespace package {

enum class Function : unsigned {
  kLoad,
  kDrop,
  kInit,
  kVersion,
  kRxVersion,
  kAuthor,
  kPortAuthor,
  kCompile,
  kExec,
  kExecAll,
  kSubst,
  kSplit,
  kQuote,
  kNames,
};

struct FunctionEntry {
  const char* name;  // REXX name and exported entry name alike
  ULONG min_args;
  ULONG max_args;
};

inline constexpr FunctionEntry kFunctionTable[] = {
    {"PCRELoad", 0, 0},      {"PCREDrop", 0, 0},       {"PCREInit", 0, 1},
    {"PCREVersion", 0, 0},   {"PCRERxVersion", 0, 0},  {"PCREAuthor", 0, 0},
    {"PCREPortAuthor", 0, 0}, {"PCRECompile", 2, 2},   {"PCREExec", 3, 5},
    // Extensions beyond the nine.
    {"PCREExecAll", 3, 6},   {"PCRESubst", 4, 7},      {"PCRESplit", 3, 6},
    {"PCREQuote", 1, 1},     {"PCRENames", 2, 2},
};

inline constexpr std::size_t kFunctionCount = sizeof kFunctionTable / sizeof kFunctionTable[0];

// The module name under which the interpreter finds this library.
inline constexpr char kModuleName[] = "TOLMABIN";

}  // namespace package
