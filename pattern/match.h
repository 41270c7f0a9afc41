// Matching: reading the start, the exec letters and the handle, and one
// call of pcre_exec with the stack limits that keep it from crashing.
#pragma once

#include <cstddef>
#include <string_view>

struct pcre_extra;

namespace pattern {

struct Compiled;

// Integers in the offset vector: two-thirds pairs, one-third workspace.
inline constexpr int kOffsetVectorSize = 1536;

// Longest handle text that is read at all; longer ones are never handles.
inline constexpr std::size_t kHandleCopySize = 128;

// Reads a one-based start position as strtol does in base 10 (leading white
// space, one sign, digits; out-of-range values clamp to 32 bits) and gives
// the zero-based offset.  False unless the whole text is consumed and the
// value is at least 1, so the empty text is refused.
bool parse_start(std::string_view text, int& offset) noexcept;

// ORs the exec letters A b e g of `text` into `options`; false at the first
// other character.
bool parse_exec_options(std::string_view text, int& options) noexcept;

// What a handle names: the compiled object, and whether to match with its
// study data (and JIT code).
struct Target {
  const Compiled* object = nullptr;
  bool studied = false;
};

// Reads "PCRE[key:study]" as the handle rules say (hex numbers as strtol
// reads them in base 16, an empty study part or none meaning no study data)
// and looks the key up.  False for a text of kHandleCopySize characters or
// more, a malformed text, a key never issued, or a study number that is
// neither 0 nor the one of the key's object.
bool parse_handle(std::string_view text, Target& target) noexcept;

// One pcre_exec call over the whole subject.  Returns the library's result:
// negative for no match and every error (a subject longer than INT_MAX
// included), 0 when the vector is full, otherwise the number of pairs.
int match(const Target& target, const char* subject, std::size_t length, int start_offset,
          int options, int* ovector, int ovector_size) noexcept;

// Makes the JIT code of `extra` take its stack from the calling thread's own
// growable JIT stack.  Called once per study.
void attach_jit_stack(pcre_extra* extra) noexcept;

// Whether `target` was compiled in UTF-8 mode.
bool is_utf8(const Target& target) noexcept;

}  // namespace pattern
