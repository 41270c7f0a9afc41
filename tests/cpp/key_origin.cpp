// The C++ tests form the library's handles from its key numbering, since
// outside an interpreter PCRECompile cannot store them in a variable: keys
// count from 1 in every test process, unless the environment already names
// an origin (the test of the random origin clears it for its children).
#include <cstdlib>

namespace {

const bool kKeysFromOne = setenv("TOLMABIN_KEY_ORIGIN", "1", 0) == 0;

}  // namespace
