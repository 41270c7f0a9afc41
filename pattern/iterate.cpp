#include "pattern/iterate.h"

#include <pcre.h>

#include "pattern/registry.h"

namespace pattern {
namespace {

constexpr int kNewlineBits =
    PCRE_NEWLINE_CR | PCRE_NEWLINE_LF | PCRE_NEWLINE_CRLF | PCRE_NEWLINE_ANY | PCRE_NEWLINE_ANYCRLF;

// Whether \r\n is one newline for this pattern: its own (*CRLF) and the like
// show in its options, otherwise the library's build default holds.
bool crlf_is_newline(const Target& target) {
  unsigned long options = 0;
  pcre_fullinfo(target.object->code, nullptr, PCRE_INFO_OPTIONS, &options);
  int newline = static_cast<int>(options) & kNewlineBits;
  if (newline == 0) {
    int config = 0;
    pcre_config(PCRE_CONFIG_NEWLINE, &config);
    // The library reports its default as the character values.
    constexpr int kConfigCrlf = ('\r' << 8) | '\n';
    constexpr int kConfigAny = -1;
    constexpr int kConfigAnyCrlf = -2;
    return config == kConfigCrlf || config == kConfigAny || config == kConfigAnyCrlf;
  }
  return newline == PCRE_NEWLINE_CRLF || newline == PCRE_NEWLINE_ANY || newline == PCRE_NEWLINE_ANYCRLF;
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Moves past the character at the offset; false when none is left.
bool step_over_character(MatchCursor& cursor) {
  std::size_t at = static_cast<std::size_t>(cursor.offset);
  if (at >= cursor.length) return false;
  if (cursor.crlf && cursor.subject[at] == '\r' && at + 1 < cursor.length && cursor.subject[at + 1] == '\n') {
    at += 2;
  } else {
    ++at;
    // The subject passed the UTF-8 check, so continuation bytes end in time.
    if (cursor.utf8) {
      while (at < cursor.length && is_continuation(cursor.subject[at])) ++at;
    }
  }
  cursor.offset = static_cast<int>(at);
  cursor.retry = false;
  return true;
}

}  // namespace

MatchCursor start_matches(const Target& target, const char* subject, std::size_t length,
                          int start_offset, int options, int* ovector, int ovector_size) noexcept {
  MatchCursor cursor;
  cursor.target = target;
  cursor.subject = subject != nullptr ? subject : "";
  cursor.length = subject != nullptr ? length : 0;
  cursor.options = options;
  cursor.ovector = ovector;
  cursor.ovector_size = ovector_size;
  cursor.offset = start_offset;
  cursor.utf8 = is_utf8(target);
  cursor.crlf = crlf_is_newline(target);
  cursor.finished = start_offset < 0 || static_cast<std::size_t>(start_offset) > cursor.length;
  return cursor;
}

Step next_match(MatchCursor& cursor, int& pairs) noexcept {
  while (!cursor.finished) {
    int options = cursor.options | cursor.unchecked;
    if (cursor.retry) options |= PCRE_NOTEMPTY_ATSTART | PCRE_ANCHORED;
    int rc = match(cursor.target, cursor.subject, cursor.length, cursor.offset, options, cursor.ovector,
                   cursor.ovector_size);
    if (rc == PCRE_ERROR_NOMATCH) {
      if (!cursor.retry || !step_over_character(cursor)) cursor.finished = true;
      if (cursor.utf8) cursor.unchecked = PCRE_NO_UTF8_CHECK;
      continue;
    }
    if (rc < 0) {
      cursor.finished = true;
      return Step::kError;
    }
    if (cursor.utf8) cursor.unchecked = PCRE_NO_UTF8_CHECK;
    int begin = cursor.ovector[0];
    int end = cursor.ovector[1];
    if (begin > end) {  // \K inside a lookahead: no piece of text to report
      cursor.finished = true;
      return Step::kError;
    }
    bool progress = end > cursor.last_end;
    bool empty_here = begin == end && end == cursor.offset && !cursor.retry;
    if (!progress && !empty_here) {
      // Only \K inside a lookbehind gets here: the match found again, or one
      // ending inside it.  Reporting it would repeat it forever.
      if (!step_over_character(cursor)) cursor.finished = true;
      continue;
    }
    cursor.offset = end;
    cursor.last_end = end;
    cursor.retry = begin == end;
    pairs = rc == 0 ? cursor.ovector_size / 3 : rc;
    return Step::kMatch;
  }
  return Step::kEnd;
}

}  // namespace pattern
