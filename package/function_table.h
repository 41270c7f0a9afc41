// FunctionTable: every exported function of functions.def, in registration
// order, with the argument counts it accepts and its handler.
#pragma once

#include "package/exports.h"
#include "package/rexx.h"

namespace package {

enum class Function : unsigned {
#define TOLMABIN_FUNCTION(name, id, min_args, max_args) id,
#include "package/functions.def"
#undef TOLMABIN_FUNCTION
};

using Handler = APIRET(APIENTRY*)(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING);

struct FunctionEntry {
  const char* name;  // REXX name and exported entry name alike
  ULONG min_args;
  ULONG max_args;
  // The handler itself: a row whose function is missing, or of another
  // form, does not compile.
  Handler handler;
};

// Indexed by Function: both come from the same rows in the same order.
inline constexpr FunctionEntry kFunctionTable[] = {
#define TOLMABIN_FUNCTION(name, id, min_args, max_args) {#name, min_args, max_args, name},
#include "package/functions.def"
#undef TOLMABIN_FUNCTION
};

// The module name under which the interpreter finds this library.
inline constexpr char kModuleName[] = "TOLMABIN";

}  // namespace package
