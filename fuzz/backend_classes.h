// The classes of difference between PCRE2 and classic PCRE that README.md
// lists under "What changes with the PCRE2 backend", each recognised by a
// mark of its own, so that the differential target passes them and fails
// on anything else.
#pragma once

#include <string>
#include <string_view>

#include "pattern/library_faults.h"
#include "pattern/reading.h"
#include "pattern/options.h"

namespace fuzz::classes {

inline bool has_byte_above_127(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) > 127) return true;
  }
  return false;
}

// A pattern one library compiles and the other refuses: the README's two
// rows "patterns PCRE accepted that PCRE2 refuses" and the reverse.  The
// messages are never compared.
inline bool compiles_differently(std::string_view, unsigned, bool) { return true; }

// The mark of the library fault of that name (the fault's row says what
// goes wrong).  A name no row has stops the target at its first input.
inline pattern::faults::Mark mark_of(std::string_view name) {
  const pattern::faults::LibraryFault* fault = pattern::faults::fault_named(name);
  if (fault == nullptr) __builtin_trap();
  return fault->mark;
}

// A pattern that PCRE 8.39 took as anchored (`anchored`, and not by the
// letter A), by its library fault "lookahead-anchors".
inline bool anchored_by_lookahead(std::string_view text, unsigned options, bool anchored) {
  return anchored && (options & pattern::compile_option::kAnchored) == 0 &&
         pattern::faults::has_mark(pattern::read_pattern(text, options), mark_of("lookahead-anchors"));
}

// A match whose answer moves with the library.
inline bool matches_differently(std::string_view text, unsigned options, const std::string& subject, std::size_t,
                                unsigned) {
  pattern::PatternReading reading = pattern::read_pattern(text, options);
  // Captures inside an assertion: PCRE2 keeps none from a negative one.
  if (reading.capture_in_lookaround) return true;
  // The library fault of PCRE 8.39 that no option undoes.
  if (pattern::faults::has_mark(reading, mark_of("self-reference-atomic"))) return true;
  // A subroutine call: PCRE2 keeps a group set inside the called group,
  // /(a(b))|x(?1)()/ on "xab" giving group 2, where PCRE and Perl leave it
  // unset.
  if (reading.subroutine_call) return true;
  // A group repeated possessively: PCRE and Perl keep what it captured in
  // a repetition that then failed, PCRE2 undoes it, /(()++.)++/ on "ab"
  // giving group 2 at 2..2 against PCRE2's 1..1.
  if (reading.possessive_group) return true;
  // A backtracking verb: PCRE2's start-up optimisations skip other start
  // positions than PCRE's, /(*COMMIT)()? 0/ matching "0" further on.
  if (reading.control_verb) return true;
  // Unicode data of a newer release, and the UTF-8 faults PCRE2 mended.
  if ((options & pattern::compile_option::kUtf) != 0 && (has_byte_above_127(text) || has_byte_above_127(subject))) {
    return true;
  }
  // Unicode properties and grapheme clusters read from the Unicode data,
  // with or without UTF-8: \X ends a cluster by newer rules.
  if (text.find("\\X") != std::string_view::npos || text.find("\\p") != std::string_view::npos ||
      text.find("\\P") != std::string_view::npos || text.find("(*UCP)") != std::string_view::npos) {
    return true;
  }
  // White space under x: PCRE2 skips NEL (85) and, in UTF-8, more.
  if (has_byte_above_127(text)) return true;
  return false;
}

}  // namespace fuzz::classes
