// Declarations of the exported handlers, for programs that call them
// directly (the C++ tests and the fuzz targets); REXX programs reach them
// through RxFuncAdd or PCRELoad.
#pragma once

#include "package/rexx.h"

#define TOLMABIN_FUNCTION(name, id, min_args, max_args) \
  extern "C" APIRET APIENTRY name(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING);
#include "package/functions.def"
#undef TOLMABIN_FUNCTION
