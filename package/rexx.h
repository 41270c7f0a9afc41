// The one include of the SAA REXX interface for the whole package.
#pragma once

#define INCL_RXSHV
#define INCL_RXFUNC
#include <rexxsaa.h>
