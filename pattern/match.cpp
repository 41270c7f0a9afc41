#include "pattern/match.h"

#include <pcre.h>
#include <pthread.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>

#include "pattern/compile.h"
#include "pattern/options.h"
#include "pattern/registry.h"

namespace pattern {
namespace {

// The JIT's stack starts small and grows on demand up to kJitStackMax:
// pcre_jit_stack_alloc reserves the whole range and commits pages only as
// a match reaches them, so an idle thread costs kJitStackStart.  /(a|b)*/
// over 200,000 characters needs between 4 and 8 MiB; past kJitStackMax a
// match fails with PCRE_ERROR_JIT_STACKLIMIT, which PCREExec reports as -1.
constexpr int kJitStackStart = 32 * 1024;
constexpr int kJitStackMax = 16 * 1024 * 1024;

// The interpreter recurses on the machine stack, one frame of its match()
// per recursion (a pattern may recurse several times per subject byte).
// The library reports the size of that frame; a quarter more covers what
// the compiler may add around it.  kStackReserve is left for what runs after
// the deepest frame (the library's own helpers, signal handlers).
constexpr std::uintptr_t kFallbackFrameSize = 1024;
constexpr std::uintptr_t kStackReserve = 64 * 1024;
// Assumed free stack when the thread's bounds cannot be learnt.
constexpr std::uintptr_t kUnknownStackBudget = 256 * 1024;

struct ThreadJitStack {
  pcre_jit_stack* stack = nullptr;
  bool tried = false;
  ~ThreadJitStack() {
    if (stack != nullptr) pcre_jit_stack_free(stack);
  }
};

// Called by the JIT at every match: one stack per thread, made at its
// first JIT match.  Null makes the JIT use 32 KiB of machine stack.
pcre_jit_stack* thread_jit_stack(void*) {
  thread_local ThreadJitStack holder;
  if (!holder.tried) {
    holder.tried = true;
    holder.stack = pcre_jit_stack_alloc(kJitStackStart, kJitStackMax);
  }
  return holder.stack;
}

// Lowest usable address of the calling thread's stack, or 0 when unknown.
std::uintptr_t stack_floor() {
  thread_local const std::uintptr_t floor = [] {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return std::uintptr_t{0};
    void* base = nullptr;
    std::size_t size = 0;
    std::size_t guard = 0;
    std::uintptr_t low = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0) {
      pthread_attr_getguardsize(&attr, &guard);
      low = reinterpret_cast<std::uintptr_t>(base) + guard;
    }
    pthread_attr_destroy(&attr);
    return low;
  }();
  return floor;
}

std::uintptr_t bytes_per_recursion() {
  static const std::uintptr_t bytes = [] {
    // A negative vector size asks pcre_exec for the size of its frame.
    int frame = -pcre_exec(nullptr, nullptr, nullptr, -999, -999, 0, nullptr, 0);
    return frame > 0 ? static_cast<std::uintptr_t>(frame) + frame / 4 : kFallbackFrameSize;
  }();
  return bytes;
}

// How deep the interpreter may recurse from here without leaving the stack.
unsigned long recursion_budget() {
  char here = 0;
  auto sp = reinterpret_cast<std::uintptr_t>(&here);
  std::uintptr_t floor = stack_floor();
  std::uintptr_t free_bytes = (floor != 0 && sp > floor) ? sp - floor : kUnknownStackBudget;
  if (free_bytes <= kStackReserve + bytes_per_recursion()) return 1;
  return static_cast<unsigned long>((free_bytes - kStackReserve) / bytes_per_recursion());
}

int digit_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// strtol over a text that need not end in NUL: leading white space (as the
// locale classes it), one sign, a 0x prefix in base 16 when a digit follows
// it, digits.  Saturates like strtol, then clamps to 32 bits as the handle
// and start rules read it.  Returns whether the whole text was consumed;
// the empty text is consumed whole and reads as 0, while white space or a
// sign with no digit behind it is not consumed at all.
bool read_whole_number(std::string_view text, int base, std::int64_t& value) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      digit_value(static_cast<unsigned char>(text[i + 2])) < base) {
    i += 2;
  }
  std::size_t digits_from = i;
  std::int64_t magnitude = 0;
  constexpr std::int64_t kSaturated = std::int64_t{1} << 40;  // beyond any 32-bit value
  for (; i < text.size(); ++i) {
    int d = digit_value(static_cast<unsigned char>(text[i]));
    if (d >= base) break;
    if (magnitude < kSaturated) magnitude = magnitude * base + d;
  }
  if (i == digits_from) {  // no digits: strtol consumes nothing
    value = 0;
    return text.empty();
  }
  std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT32_MAX) signed_value = INT32_MAX;
  if (signed_value < INT32_MIN) signed_value = INT32_MIN;
  value = signed_value;
  return i == text.size();
}

}  // namespace

bool parse_start(std::string_view text, int& offset) noexcept {
  std::int64_t value = 0;
  if (!read_whole_number(text, 10, value) || value < 1) return false;
  offset = static_cast<int>(value - 1);
  return true;
}

bool parse_exec_options(std::string_view text, int& options) noexcept {
  return read_letters(kExecLetters, text, options);
}

namespace {

// The form PCRECompile writes, PCRE[kkkkkkkk:ssssssss] in upper-case hex,
// read without the general rules: it is what nearly every call passes.
bool read_issued_form(std::string_view text, std::int64_t& key, std::int64_t& study) {
  constexpr std::size_t kDigits = 8;
  if (text.size() != kHandleLength || text.compare(0, 5, "PCRE[") != 0 || text[13] != ':' || text[22] != ']') {
    return false;
  }
  std::uint32_t numbers[2] = {0, 0};
  for (int part = 0; part < 2; ++part) {
    for (std::size_t i = 0; i < kDigits; ++i) {
      char c = text[5 + part * (kDigits + 1) + i];
      unsigned digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
      numbers[part] = numbers[part] << 4 | digit;
    }
  }
  // Eight digits above 7FFFFFFF read as that value, as strtol's clamp does.
  key = numbers[0] > kMaxHandleNumber ? kMaxHandleNumber : numbers[0];
  study = numbers[1] > kMaxHandleNumber ? kMaxHandleNumber : numbers[1];
  return true;
}

// Any text the handle rules accept: "PCRE[", a number, optionally a colon
// and a second number, "]"; each number as strtol reads base 16.
bool read_any_form(std::string_view text, std::int64_t& key, std::int64_t& study) {
  constexpr std::string_view kPrefix = "PCRE[";
  if (text.substr(0, kPrefix.size()) != kPrefix) return false;
  if (text.back() != ']' || text.size() < kPrefix.size() + 1) return false;
  std::string_view inner = text.substr(kPrefix.size(), text.size() - kPrefix.size() - 1);
  std::string_view key_part = inner;
  study = 0;
  std::size_t colon = inner.find(':');
  if (colon != std::string_view::npos) {
    key_part = inner.substr(0, colon);
    if (!read_whole_number(inner.substr(colon + 1), 16, study)) return false;
  }
  return read_whole_number(key_part, 16, key);
}

}  // namespace

bool parse_handle(std::string_view text, Target& target) noexcept {
  if (text.size() >= kHandleCopySize) return false;
  std::int64_t key = 0;
  std::int64_t study = 0;
  if (!read_issued_form(text, key, study)) {
    if (!read_any_form(text, key, study)) return false;
  }
  const Compiled* object = find_key(key);
  if (object == nullptr) return false;
  if (study != 0 && static_cast<std::uint64_t>(study) != object->study_id) return false;
  target.object = object;
  target.studied = study != 0;
  return true;
}


int match(const Target& target, const char* subject, std::size_t length, int start_offset,
          int options, int* ovector, int ovector_size) noexcept {
  if (length > static_cast<std::size_t>(INT_MAX)) return PCRE_ERROR_BADLENGTH;
  // A private copy of the study block carries this call's recursion bound;
  // the shared block is never written after it is published.
  pcre_extra extra;
  std::memset(&extra, 0, sizeof extra);
  if (target.studied && target.object->extra != nullptr) extra = *target.object->extra;
  extra.flags |= PCRE_EXTRA_MATCH_LIMIT_RECURSION;
  extra.match_limit_recursion = recursion_budget();
  return pcre_exec(target.object->code, &extra, subject, static_cast<int>(length), start_offset,
                   options, ovector, ovector_size);
}

void attach_jit_stack(pcre_extra* extra) noexcept {
  if ((extra->flags & PCRE_EXTRA_EXECUTABLE_JIT) != 0) pcre_assign_jit_stack(extra, thread_jit_stack, nullptr);
}

bool is_utf8(const Target& target) noexcept {
  unsigned long options = 0;
  pcre_fullinfo(target.object->code, nullptr, PCRE_INFO_OPTIONS, &options);
  return (options & PCRE_UTF8) != 0;
}

}  // namespace pattern
