// A small SAA REXX host of the project's own: the calls of the classic SAA
// API that the package takes from the interpreter that loaded it
// (RexxVariablePool, RexxRegisterFunctionDll, RexxDeregisterFunction,
// RexxAllocateMemory, RexxFreeMemory), and a way to call a registered
// function as an interpreter does.  Linked into a program, it stands in for
// Regina, so that the library is tested under a second host and the C++
// tests need no interpreter library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define INCL_RXSHV
#define INCL_RXFUNC
#include <rexxsaa.h>

namespace saa_host {

// An argument as the interpreter passes it; std::nullopt is an inner
// omitted one (no string).  Trailing omitted arguments are left out of the
// list, as Regina drops them from the count.
using Argument = std::optional<std::string>;

// Size of the result buffer handed to a function, as Regina's.
inline constexpr std::size_t kResultBufferSize = 256;

struct Outcome {
  bool called = false;     // false: not registered, or its module or entry not found
  APIRET code = 0;         // the function's return code (40 raises REXX error 40)
  std::string value;       // the result, every byte of its strlength
  bool own_buffer = false; // the result came in a buffer from RexxAllocateMemory
  std::string error;       // why it was not called
};

// RxFuncAdd(name, module, entry): what a REXX program does before it calls
// PCRELoad.  The RXFUNC_ code of RexxRegisterFunctionDll.
APIRET add_function(std::string_view name, std::string_view module, std::string_view entry);

// Whether `name` is registered (RxFuncQuery gives 0).
bool registered(std::string_view name);

// Calls the function registered as `name` as an interpreter would: the
// module is the library lib<MODULE>.so in REGINA_ADDON_DIR, opened with
// dlopen on first use; the entry is looked up in it with dlsym.
Outcome call(std::string_view name, std::vector<Argument> args);

// The value of a variable of the calling thread's pool, named as REXX code
// names it (symbolic: upper-cased, compound tails substituted); nullopt
// when it is not set.
std::optional<std::string> variable(std::string_view name);

// Sets a variable of the calling thread's pool, as REXX assignment does.
void set_variable(std::string_view name, std::string_view value);

// Drops every variable of the calling thread's pool.
void drop_variables();

// While on, RexxAllocateMemory answers null: out of memory.
void fail_allocations(bool on);

// After `sets` more variables are set on the calling thread, every further
// set request answers RXSHV_MEMFL and sets nothing, as an interpreter out of
// memory does; a negative count turns that off (the default).
void fail_sets_after(long sets);

}  // namespace saa_host
