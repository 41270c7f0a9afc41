#include "pattern/compile.h"

#include <pcre.h>

#include <cstdio>
#include <new>

#include "pattern/match.h"
#include "pattern/options.h"
#include "pattern/registry.h"
#include "pattern/tables.h"

namespace pattern {
namespace {

constexpr char kNoMemory[] = "out of memory";
constexpr char kRegistryFull[] = "too many handles: the handle registry is full";

bool jit_available() {
  static const bool available = [] {
    int jit = 0;
    return pcre_config(PCRE_CONFIG_JIT, &jit) == 0 && jit != 0;
  }();
  return available;
}

// Compiles outside every lock: a long compilation never delays a lookup or
// another compilation.  Null with `message` set when the library refuses.
Compiled* build(const std::string& text, int options, const unsigned char* tables,
                std::string& message) {
  const char* error = nullptr;
  int offset = 0;
  pcre* code = pcre_compile(text.c_str(), options, &error, &offset, tables);
  if (code == nullptr) {
    message = error != nullptr ? error : "compilation failed";
    return nullptr;
  }
  const char* study_error = nullptr;
  bool jit = jit_available() && jit_gives_exact_captures(text);
  pcre_extra* extra = pcre_study(code, jit ? PCRE_STUDY_JIT_COMPILE : 0, &study_error);
  if (extra != nullptr) attach_jit_stack(extra);
  auto* object = new (std::nothrow) Compiled{0, code, extra, 0, options, tables};
  if (object == nullptr) {
    if (extra != nullptr) pcre_free_study(extra);
    pcre_free(code);
    message = kNoMemory;
  }
  return object;
}

}  // namespace

// PCRE 8.39's JIT reports a capture that the interpreter and Perl leave
// unset when a group is repeated possessively: /(a)*+$/ on "ab" gives
// group 1 at 1..2 under the JIT.  Such patterns are studied without the JIT.
// The test is on the text as written, so a ")*+" inside a class or after a
// backslash also turns the JIT off, which costs speed and never a result.
bool jit_gives_exact_captures(std::string_view text) noexcept {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] != ')') continue;
    std::size_t q = i + 1;
    if (text[q] == '{') {
      q = text.find('}', q);
      if (q == std::string_view::npos) continue;
    } else if (text[q] != '*' && text[q] != '+' && text[q] != '?') {
      continue;
    }
    if (q + 1 < text.size() && text[q + 1] == '+') return false;
  }
  return true;
}

ParseStatus parse_delimited(std::string_view argument, Delimited& out) noexcept {
  if (argument.empty()) return ParseStatus::kNoPattern;
  std::size_t close = argument.rfind(argument.front());
  if (close == 0) return ParseStatus::kNoPattern;
  int options = 0;
  if (!read_letters(kCompileLetters, argument.substr(close + 1), options)) return ParseStatus::kBadOption;
  out.text = argument.substr(1, close - 1);
  out.options = options;
  return ParseStatus::kOk;
}

CompileResult compile(const Delimited& pattern) noexcept {
  CompileResult result;
  try {
    // Read the slot once: this compilation and its deduplication must agree
    // on the tables even if PCREInit runs meanwhile.
    const unsigned char* tables = current_tables();
    const Compiled* object = find_compiled(pattern.text, pattern.options, tables);
    if (object == nullptr) {
      std::string text(pattern.text);  // pcre_compile wants a NUL
      Compiled* fresh = build(text, pattern.options, tables, result.text);
      if (fresh == nullptr) return result;
      object = record_compiled(pattern.text, fresh);
      if (object == nullptr) {
        result.text = kNoMemory;
        return result;
      }
    }
    std::uint32_t key = issue_key(object);
    if (key == 0) {
      result.text = kRegistryFull;
      return result;
    }
    char handle[kHandleLength + 1];
    std::snprintf(handle, sizeof handle, "PCRE[%08X:%08X]", static_cast<unsigned>(key),
                  static_cast<unsigned>(object->study_id));
    result.text.assign(handle, kHandleLength);
    result.ok = true;
  } catch (...) {
    result.ok = false;
    result.text.clear();  // a short literal fits the small-string buffer
    result.text = kNoMemory;
  }
  return result;
}

}  // namespace pattern
