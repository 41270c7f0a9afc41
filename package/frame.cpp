#include "package/frame.h"

#include <cstring>

#include "pattern/budget.h"

namespace package {

APIRET reply(PRXSTRING result, Code code) noexcept {
  // "-1" keeps what the call recorded (nothing after a plain no match);
  // "-2" without a library's reason is the package's own lack of memory;
  // "10" keeps the file's reason; every other answer is no failure.
  if (code == Code::kFailed) {
    pattern::record_no_memory();
  } else if (code != Code::kNoMatch && code != Code::kFile) {
    pattern::clear_failure();
  }
  // Every code's text is a few bytes: written here, without a copy call.
  std::string_view written = text(code);
  static_assert(kResultBufferSize > 8, "a code's text fits the interpreter's buffer");
  char* buffer = result->strptr;
  for (std::size_t i = 0; i < written.size(); ++i) buffer[i] = written[i];
  buffer[written.size()] = '\0';
  result->strlength = written.size();
  return kDone;
}

APIRET reply(PRXSTRING result, std::string_view text) noexcept {
  if (text.size() > kMaxStringLength) text = "-2";
  std::size_t length = text.size();
  char* buffer = result->strptr;
  if (length >= kResultBufferSize) {
    auto* larger = static_cast<char*>(RexxAllocateMemory(static_cast<ULONG>(length + 1)));
    if (larger != nullptr) {
      buffer = larger;
    } else {
      length = kResultBufferSize - 1;
    }
  }
  if (length != 0) std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  result->strptr = buffer;
  result->strlength = length;
  return kDone;
}

}  // namespace package
