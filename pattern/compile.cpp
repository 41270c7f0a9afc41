#include "pattern/compile.h"

#include <new>

#include "pattern/backend.h"
#include "pattern/reading.h"
#include "pattern/library_faults.h"
#include "pattern/options.h"
#include "pattern/registry.h"
#include "pattern/stack.h"
#include "pattern/tables.h"

namespace pattern {
namespace {

constexpr char kNoMemory[] = "out of memory";
constexpr char kTooDeep[] = "groups nested too deeply for the stack of this thread";

// pcre_compile recurses some 0.76 KiB per level of nested groups and
// pcre2_compile some 0.64 KiB, both on the machine stack, after some 10 to
// 20 KiB of their own: a deep pattern on a small stack (a host thread of
// 192 KiB, ulimit -s 192) must be refused before it is compiled.
constexpr std::size_t kCompileBytesPerLevel = 1024;
constexpr std::size_t kCompileReserve = 32 * 1024;

bool stack_holds(const PatternReading& reading) {
  return free_stack_bytes() >= kCompileReserve + reading.nesting * kCompileBytesPerLevel;
}
constexpr char kRegistryFull[] = "too many handles: the handle registry is full";

}  // namespace

ParseStatus parse_delimited(std::string_view argument, Delimited& out) noexcept {
  if (argument.empty()) return ParseStatus::kNoPattern;
  std::size_t close = argument.rfind(argument.front());
  if (close == 0) return ParseStatus::kNoPattern;
  unsigned options = 0;
  if (!read_letters(kCompileLetters, argument.substr(close + 1), options)) {
    // The first byte that is no letter, one at a time.
    std::size_t at = close + 1;
    unsigned ignored = 0;
    while (at < argument.size() && read_letters(kCompileLetters, argument.substr(at, 1), ignored)) ++at;
    out.bad_letter = at;
    return ParseStatus::kBadOption;
  }
  out.text = argument.substr(1, close - 1);
  out.options = options;
  return ParseStatus::kOk;
}

CompileResult compile(const Delimited& pattern) noexcept {
  CompileResult result;
  try {
    if ((pattern.options & compile_option::kNotEmpty) != 0) {
      result.text = kNotEmptyRefused;
      return result;
    }
    // Read the slot once: this compilation and its deduplication must agree
    // on the tables even if PCREInit runs meanwhile.
    const unsigned char* tables = current_tables();
    Issued issued;
    IssueStatus status = issue_existing(pattern.text, pattern.options, tables, issued);
    if (status == IssueStatus::kNotFound) {
      PatternReading reading = read_pattern(pattern.text, pattern.options);
      if (!stack_holds(reading)) {
        result.text = kTooDeep;
        return result;
      }
      // Compiled outside every lock: a long compilation never delays a
      // lookup or another compilation.  What the library makes for faster
      // matching follows from the library faults the reading shows.
      backend::Code* code =
          backend::compile(pattern.text, pattern.options, tables,
                           faults::preparation_for(reading, backend::library()),
                           reading.control_verb || reading.search_start, reading,
                           result.text, result.error_offset);
      if (code == nullptr) {
        result.library_refused = !result.text.empty();
        if (result.text.empty()) result.text = kNoMemory;
        return result;
      }
      status = issue_new(pattern.text, pattern.options, tables, code, issued);
    }
    if (status != IssueStatus::kIssued) {
      result.text = status == IssueStatus::kFull ? kRegistryFull : kNoMemory;
      return result;
    }
    result.text = format_handle(issued.key, issued.study);
    result.ok = true;
  } catch (...) {
    result.ok = false;
    result.text.clear();  // a short literal fits the small-string buffer
    result.text = kNoMemory;
  }
  return result;
}

}  // namespace pattern
