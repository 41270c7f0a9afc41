// Declarations of the exported handlers, for programs that call them
// directly (the C++ tests and the fuzz targets); REXX programs reach them
// through RxFuncAdd or PCRELoad.
#pragma once

#include "package/rexx.h"

#define TOLMABIN_DECLARE(name) \
  extern "C" APIRET APIENTRY name(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING)

TOLMABIN_DECLARE(PCRELoad);
TOLMABIN_DECLARE(PCREDrop);
TOLMABIN_DECLARE(PCREInit);
TOLMABIN_DECLARE(PCREVersion);
TOLMABIN_DECLARE(PCRERxVersion);
TOLMABIN_DECLARE(PCREAuthor);
TOLMABIN_DECLARE(PCREPortAuthor);
TOLMABIN_DECLARE(PCRECompile);
TOLMABIN_DECLARE(PCREExec);
TOLMABIN_DECLARE(PCREExecAll);
TOLMABIN_DECLARE(PCRESubst);
TOLMABIN_DECLARE(PCRESplit);
TOLMABIN_DECLARE(PCREQuote);
TOLMABIN_DECLARE(PCRENames);

#undef TOLMABIN_DECLARE
