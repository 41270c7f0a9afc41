// PCRENames: the named groups of a pattern.
#include <string>
#include <vector>

#include "package/frame.h"
#include "package/variables.h"
#include "pattern/names.h"

namespace {

using package::Code;

constexpr ULONG kStemArgument = 0;
constexpr ULONG kHandleArgument = 1;
// A group number, a blank and a name of at most 32 characters: with this much
// room made first, writing the values allocates nothing once setting began.
constexpr std::size_t kValueRoom = 64;

Code store_names(std::string_view stem, const pattern::Target& target) {
  std::vector<pattern::GroupName> names = pattern::group_names(target);
  std::string value;
  value.reserve(kValueRoom);
  // The stem is replaced, not updated: nothing of an earlier call stays.
  package::drop_stem(stem);
  Code stored = package::set_stem_number(stem, 0, names.size());
  for (std::size_t i = 0; i < names.size() && stored == Code::kOk; ++i) {
    value = std::to_string(names[i].number);
    value += ' ';
    value += names[i].name;
    stored = package::set_stem_element(stem, i + 1, value);
  }
  return package::drop_on_failure(stem, stored);
}

}  // namespace

// rc = PCRENames(stem, handle)
//   "0": stem.0 = the number of named groups, stem.i = "number name" in the
//   order of the group numbers.  "5" handle names nothing, "3" no stem
//   name, in that order; "100" invalid name; "-2" no memory, nothing set.
TOLMABIN_HANDLER(PCRENames) {
  using namespace package;
  if (!accepts(Function::kNames, argc)) return kIncorrectCall;
  pattern::Target target;
  if (!pattern::parse_handle(argument(argc, argv, kHandleArgument), target)) return reply(result, Code::kBadHandle);
  std::string_view stem = argument(argc, argv, kStemArgument);
  if (stem.empty()) return reply(result, Code::kNoName);
  try {
    return reply(result, store_names(stem_name(stem), target));
  } catch (...) {
    return reply(result, Code::kFailed);
  }
}
