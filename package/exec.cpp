// PCREExec: one match, its positions into a stem.
#include "package/frame.h"
#include "package/match_arguments.h"
#include "package/variables.h"

namespace {

// The library fills at most two-thirds of the vector with pairs.
constexpr unsigned long kMaxValues = pattern::kOffsetVectorSize / 3 * 2;

constexpr package::MatchLayout kExecLayout{0, 1, 2, 3, 4, true};

}  // namespace

// rc = PCREExec(stem, handle, subject [, start [, options]])
//   "0": matched; stem.0 = 2n and stem.1 .. stem.2n the one-based positions
//   of the match and its groups (start, end + 1; 0 0 for an unset group).
//   "-1": no match or a library error, stem untouched.  "6" bad start, "1"
//   bad letter, "5" handle names nothing, "3" no stem name, tested in that
//   order; "100" when the interpreter refused an element name.
TOLMABIN_HANDLER(PCREExec) {
  using namespace package;
  if (!accepts(Function::kExec, argc)) return kIncorrectCall;
  MatchArguments args;
  std::string_view refusal = read_match_arguments(argc, argv, kExecLayout, args);
  if (!refusal.empty()) return reply(result, refusal);
  int ovector[pattern::kOffsetVectorSize];
  int pairs = pattern::match(args.target, args.subject, args.subject_length, args.start_offset,
                             args.options, ovector, pattern::kOffsetVectorSize);
  if (pairs < 0) return reply(result, "-1");
  // 0: more groups took part than fit; the library filled every pair slot.
  unsigned long count = pairs == 0 ? kMaxValues : 2ul * static_cast<unsigned long>(pairs);
  StemWriter stem;
  start_stem(stem, args.name);
  if (!set_element_number(stem, 0, count)) return reply(result, "100");
  for (unsigned long i = 1; i <= count; ++i) {
    if (!set_element_number(stem, i, static_cast<unsigned long>(ovector[i - 1] + 1))) {
      return reply(result, "100");
    }
  }
  return reply(result, "0");
}
