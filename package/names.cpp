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
Code store_names(std::string_view stem, const pattern::Target& target) {
  std::vector<pattern::GroupName> names = pattern::group_names(target);
  // The batch borrows the values, so all are made before setting begins,
  // and running out of memory for them leaves the stem as it was.
  std::vector<std::string> values(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    values[i] = std::to_string(names[i].number);
    values[i] += ' ';
    values[i] += names[i].name;
  }
  return package::replace_stem(stem, names.size(), package::NoneFound::kOk, [&](package::ElementBatch& batch) {
    for (std::size_t i = 0; i < names.size(); ++i) package::add_element(batch, i + 1, values[i]);
  });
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
