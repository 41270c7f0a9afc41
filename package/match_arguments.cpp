#include "package/match_arguments.h"

#include "package/variables.h"

namespace package {

namespace {

std::string_view read_limit(ULONG argc, const RXSTRING* argv, ULONG index, unsigned long& limit) {
  limit = 0;
  std::string_view text = argument(argc, argv, index);
  if (text.empty()) return {};
  int offset = 0;
  if (!pattern::parse_start(text, offset)) return "7";
  limit = static_cast<unsigned long>(offset) + 1;
  return {};
}

}  // namespace

std::string_view read_match_arguments(ULONG argc, const RXSTRING* argv, const MatchLayout& layout,
                                      MatchArguments& out, std::string_view extra_letters,
                                      bool* extra_seen) noexcept {
  if (argc > layout.start && argv[layout.start].strptr != nullptr) {
    if (!pattern::parse_start(argument(argc, argv, layout.start), out.start_offset)) return "6";
  }
  std::string_view letters = argument(argc, argv, layout.options);
  if (extra_seen != nullptr) *extra_seen = false;
  for (char c : letters) {
    if (extra_letters.find(c) != std::string_view::npos) {
      if (extra_seen != nullptr) *extra_seen = true;
    } else if (!pattern::parse_exec_options(std::string_view(&c, 1), out.options)) {
      return "1";
    }
  }
  if (!pattern::parse_handle(argument(argc, argv, layout.handle), out.target)) return "5";
  std::string_view name = argument(argc, argv, layout.name);
  if (name.empty()) return "3";
  out.name = layout.stem ? stem_name(name) : name;
  Bytes subject = argument_bytes(argc, argv, layout.subject);
  out.subject = subject.data;
  out.subject_length = subject.size;
  if (layout.limit != kNoArgument) return read_limit(argc, argv, layout.limit, out.limit);
  return {};
}


}  // namespace package
