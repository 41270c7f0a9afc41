// PCREExec: one match, its positions into a stem.
#include "package/handler.h"
#include "package/variables.h"
#include "pattern/match.h"

// rc = PCREExec(stem, handle, subject [, start [, options]])
//   "0": matched; stem.0 = 2n and stem.1 .. stem.2n the one-based positions
//   of the match and its groups (start, end + 1; 0 0 for an unset group).
//   "-1": no match or a library error, stem untouched.  "6" bad start, "1"
//   bad letter, "5" handle names nothing, "3" no stem name, tested in that
//   order; "100" when the interpreter refused an element name (the stem
//   may be partly set), "-2" when it had no memory for one (stem dropped).
TOLMABIN_HANDLER(PCREExec) {
  using namespace package;
  return run_one_match(Function::kExec, argc, argv, result,
                       [](const MatchArguments& args, const std::size_t* offsets, pattern::MatchOutcome outcome) {
                         if (outcome.status != pattern::MatchStatus::kMatch) return Code::kNoMatch;
                         return drop_on_failure(args.name, set_positions(args.name, offsets, 2ul * outcome.pairs));
                       });
}
