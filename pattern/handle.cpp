#include "pattern/handle.h"

#include <cstring>

#include "pattern/number.h"
#include "pattern/registry.h"

namespace pattern {
namespace {

constexpr std::string_view kPrefix = "PCRE[";
constexpr std::size_t kDigits = 8;
constexpr std::size_t kColumn = kPrefix.size() + kDigits;  // where the colon stands
constexpr char kHex[] = "0123456789ABCDEF";

// Eight upper-case hexadecimal digits read at once, as eight bytes of one
// 64-bit word (the first digit in the lowest byte): false unless every
// byte is one of 0-9 A-F.  Each byte range test is an addition or
// subtraction whose carry lands in the byte's top bit; no carry crosses
// into the next byte, since every byte is below 0x80 by then.
constexpr std::uint64_t kBytes01 = 0x0101010101010101u;
constexpr std::uint64_t kHigh = 0x80 * kBytes01;

constexpr std::uint64_t at_least(std::uint64_t x, unsigned k) { return (x + (0x80 - k) * kBytes01) & kHigh; }
constexpr std::uint64_t at_most(std::uint64_t x, unsigned k) { return ((kHigh | k * kBytes01) - x) & kHigh; }

constexpr bool read_eight_digits(std::uint64_t x, std::uint32_t& value) {
  if ((x & kHigh) != 0) return false;
  std::uint64_t digit = at_least(x, '0') & at_most(x, '9');
  std::uint64_t letter = at_least(x, 'A') & at_most(x, 'F');
  if ((digit | letter) != kHigh) return false;
  // Each byte's value: its low four bits, and 9 more for a letter.
  std::uint64_t n = (x & 0x0F * kBytes01) + (letter >> 7) * 9;
  // Bytes to pairs (first digit high), pairs to halves, halves to the word.
  n = ((n & 0x000F000F000F000Fu) << 4) | ((n & 0x0F000F000F000F00u) >> 8);
  n = ((n & 0x000000FF000000FFu) << 8) | ((n & 0x00FF000000FF0000u) >> 16);
  value = static_cast<std::uint32_t>(((n & 0xFFFF) << 16) | ((n >> 32) & 0xFFFF));
  return true;
}

// Eight bytes as a word whose lowest byte is the first.
std::uint64_t load_word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

void write_hex(std::uint32_t value, char* out) {
  for (std::size_t i = kDigits; i-- > 0; value >>= 4) out[i] = kHex[value & 0xF];
}

// The form PCRECompile writes, read without the general rules: it is what
// nearly every call passes.
bool read_issued_form(std::string_view text, std::int64_t& key, std::int64_t& study) {
  if (text.size() != kHandleLength) return false;
  const char* at = text.data();
  // Byte by byte: a call of memcmp for five bytes costs more.
  if (at[0] != 'P' || at[1] != 'C' || at[2] != 'R' || at[3] != 'E' || at[4] != '[' || at[kColumn] != ':' ||
      at[kHandleLength - 1] != ']') {
    return false;
  }
  static_assert(kDigits == 8, "a number is one word of digits");
  std::uint32_t numbers[2] = {0, 0};
  if (!read_eight_digits(load_word(at + kPrefix.size()), numbers[0]) ||
      !read_eight_digits(load_word(at + kColumn + 1), numbers[1])) {
    return false;
  }
  // Eight digits above 7FFFFFFF read as that value, as strtol's clamp does.
  key = numbers[0] > kMaxHandleNumber ? kMaxHandleNumber : numbers[0];
  study = numbers[1] > kMaxHandleNumber ? kMaxHandleNumber : numbers[1];
  return true;
}

bool read_any_form(std::string_view text, std::int64_t& key, std::int64_t& study) {
  if (text.substr(0, kPrefix.size()) != kPrefix) return false;
  if (text.size() < kPrefix.size() + 1 || text.back() != ']') return false;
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

std::string format_handle(std::uint32_t key, std::uint32_t study) {
  std::string text(kHandleLength, ':');
  text.replace(0, kPrefix.size(), kPrefix);
  write_hex(key, &text[kPrefix.size()]);
  write_hex(study, &text[kColumn + 1]);
  text[kHandleLength - 1] = ']';
  return text;
}

bool read_handle(std::string_view text, std::int64_t& key, std::int64_t& study) noexcept {
  if (text.size() >= kHandleArgumentLimit) return false;
  return read_issued_form(text, key, study) || read_any_form(text, key, study);
}

// A copy always counts: the thread's hazard slot may be the original's.
Target::Target(const Target& other) noexcept : object(other.object), studied(other.studied) {
  if (object != nullptr) retain(object);
}

Target& Target::operator=(const Target& other) noexcept {
  if (other.object != nullptr) retain(other.object);
  reset();
  object = other.object;
  studied = other.studied;
  return *this;
}

Target::~Target() { reset(); }

void Target::reset() noexcept {
  if (object != nullptr) release(object, hazard);
  object = nullptr;
  studied = false;
  hazard = nullptr;
}

namespace {

// The lookup, written into each caller: every matching call makes one.
[[gnu::always_inline]] inline bool look_up_inline(std::int64_t key, std::int64_t study, Target& target) {
  Hazard* hazard = nullptr;
  const Compiled* object = acquire(key, hazard);
  if (object == nullptr) return false;
  if (study != 0 && static_cast<std::uint64_t>(study) != object->study_id) {
    release(object, hazard);
    return false;
  }
  target.reset();
  target.object = object;
  target.studied = study != 0;
  target.hazard = hazard;
  return true;
}

}  // namespace

bool parse_handle(std::string_view text, Target& target) noexcept {
  std::int64_t key = 0;
  std::int64_t study = 0;
  if (!read_handle(text, key, study)) return false;
  return look_up_inline(key, study, target);
}

namespace {

// The handle text in the issued form the calling thread read last, and its
// two numbers: a program passes one handle call after call.  Reading a
// text is a function of its bytes alone, so this can never give another
// answer than reading it again; whether the numbers still name a live
// pattern is looked up at every call.  Plain data at a fixed offset from
// the thread pointer (see the backends' thread state).
struct LastRead {
  bool filled;
  char text[kHandleLength];
  std::int64_t key;
  std::int64_t study;
};

__attribute__((tls_model("initial-exec"))) thread_local LastRead last_read{};

// Whether two texts of kHandleLength bytes are the same: three words
// compared (the last two overlap), where a call of memcmp costs more.
bool same_handle_text(const char* a, const char* b) {
  static_assert(kHandleLength > 16 && kHandleLength <= 24, "three words cover a handle text");
  constexpr std::size_t kLast = kHandleLength - 8;
  std::uint64_t difference = (load_word(a) ^ load_word(b)) | (load_word(a + 8) ^ load_word(b + 8)) |
                             (load_word(a + kLast) ^ load_word(b + kLast));
  return difference == 0;
}

// The issued form, through the thread's last reading when it is the same.
bool read_issued_cached(const char* bytes, std::size_t size, std::int64_t& key, std::int64_t& study) {
  LastRead& last = last_read;
  if (size == kHandleLength && last.filled && same_handle_text(bytes, last.text)) {
    key = last.key;
    study = last.study;
    return true;
  }
  if (!read_issued_form(std::string_view(bytes, size), key, study)) return false;
  std::memcpy(last.text, bytes, kHandleLength);
  last.key = key;
  last.study = study;
  last.filled = true;
  return true;
}

}  // namespace

bool parse_handle_argument(const char* bytes, std::size_t size, Target& target) noexcept {
  std::int64_t key = 0;
  std::int64_t study = 0;
  // A NUL fails the issued form's tests, so only another form needs the cut.
  if (bytes == nullptr) return false;
  if (!read_issued_cached(bytes, size, key, study)) {
    const void* nul = std::memchr(bytes, '\0', size);
    std::size_t length = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : size;
    if (!read_handle(std::string_view(bytes, length), key, study)) return false;
  }
  return look_up_inline(key, study, target);
}

bool look_up(std::int64_t key, std::int64_t study, Target& target) noexcept {
  return look_up_inline(key, study, target);
}

bool free_handle(std::string_view text) noexcept {
  std::int64_t key = 0;
  std::int64_t study = 0;
  return read_handle(text, key, study) && free_key(key, study);
}

}  // namespace pattern
