/*
 * Turns the raw REXX arguments of a matching call into one MatchArguments, with the layout telling
 * where each argument stands. The first failed test decides the code, so reordering the tests
 * changes the answer to a call with two bad arguments. Fields set before a failure stay set, so
 * the result is complete only on kOk.
 */
#include "package/match_arguments.h"

#include "package/variables.h"
#include "pattern/match.h"

namespace package {

namespace {

Code read_limit(ULONG argc, const RXSTRING* argv, ULONG index, unsigned long& limit) {
  limit = 0;
  std::string_view text = argument(argc, argv, index);
  if (text.empty()) return Code::kOk;
  std::size_t offset = 0;
  if (!pattern::parse_start(text, offset)) return Code::kBadLimit;
  // The offset is zero-based: "5" is read as 4 and becomes limit 5, leaving 0 to mean all.
  limit = static_cast<unsigned long>(offset) + 1;
  return Code::kOk;
}

}  // namespace

Code read_match_arguments(ULONG argc, const RXSTRING* argv, const MatchLayout& layout, MatchArguments& out) noexcept {
  if (argc > layout.start && argv[layout.start].strptr != nullptr) {
    if (!pattern::parse_start(argument(argc, argv, layout.start), out.start_offset)) return Code::kBadStart;
  }
  std::string_view letters = argument(argc, argv, layout.options);
  out.letters = letters;
  if (!pattern::parse_exec_options(letters, out.options)) {
    // Some letter is not one of A b e g: the function's own may stand there.
    out.options = 0;
    // Exec letters are tested first. For PCRESplit, "gd" puts g through the exec parser, while d
    // only sets own_letters and is looked up later with has_letter.
    for (char c : letters) {
      if (pattern::is_exec_letter(c)) {
        pattern::parse_exec_options(std::string_view(&c, 1), out.options);
      } else if (c == kFileLetter && layout.file != FileSubject::kNone) {
        out.from_file = true;
      } else if (layout.letters.find(c) != std::string_view::npos) {
        out.own_letters = true;
      } else {
        return Code::kBadLetter;
      }
    }
  }
  Bytes handle = argument_bytes(argc, argv, layout.handle);
  if (!pattern::parse_handle_argument(handle.data, handle.size, out.target)) return Code::kBadHandle;
  std::string_view name = argument(argc, argv, layout.name);
  if (name.empty()) return Code::kNoName;
  out.name = layout.stem ? stem_name(name) : name;
  Bytes subject = argument_bytes(argc, argv, layout.subject);
  out.subject = subject.data;
  out.subject_length = subject.size;
  if (layout.limit != kNoArgument) return read_limit(argc, argv, layout.limit, out.limit);
  return Code::kOk;
}

}  // namespace package
