// PCREQuote: text made into a pattern that matches it literally.
#include "package/frame.h"
#include "pattern/quote.h"

namespace {

// Quotes straight into the result: in place when it fits, else into one
// buffer from RexxAllocateMemory, so a long text is never held twice and
// never cut.  False when that buffer cannot be had, or the quoted text is
// longer than the interpreter holds.
bool quote_into_result(std::string_view text, PRXSTRING result) noexcept {
  std::size_t length = pattern::quoted_length(text);
  if (length > package::kMaxStringLength) return false;
  char* buffer = result->strptr;
  if (length >= package::kResultBufferSize) {
    buffer = static_cast<char*>(RexxAllocateMemory(static_cast<ULONG>(length + 1)));
    if (buffer == nullptr) return false;
  }
  pattern::quote_into(text, buffer);
  buffer[length] = '\0';
  result->strptr = buffer;
  result->strlength = length;
  return true;
}

}  // namespace

// text = PCREQuote(text)
//   The text, every byte of it NUL included, with a backslash before each
//   ASCII punctuation and white space character and each NUL written as
//   \x00; whole at any length the interpreter holds.  "-2" when no memory
//   is left for it or it would be longer than 2,147,482,624 bytes (never a
//   quoted text: its - would carry a backslash).
TOLMABIN_HANDLER(PCREQuote) {
  using namespace package;
  if (!accepts(Function::kQuote, argc)) return kIncorrectCall;
  package::Bytes text = argument_bytes(argc, argv, 0);
  if (quote_into_result(std::string_view(text.data != nullptr ? text.data : "", text.size), result)) return kDone;
  return reply(result, Code::kFailed);
}
