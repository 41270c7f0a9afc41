// The package's option bits as classic PCRE's options, by the library's
// names: for the PCRE 8 reference and for the PCRE2 build's comparison with
// classic PCRE, written apart from the backend files so that a fault in
// their tables does not hide in both answers.  Needs <pcre.h> included
// first.
#pragma once

#include <string_view>

#include "pattern/library_faults.h"
#include "pattern/reading.h"
#include "pattern/options.h"

namespace fuzz {

inline int classic_compile_options(unsigned ours) {
  using namespace pattern::compile_option;
  int bits = 0;
  if (ours & kCaseless) bits |= PCRE_CASELESS;
  if (ours & kMultiline) bits |= PCRE_MULTILINE;
  if (ours & kDotAll) bits |= PCRE_DOTALL;
  if (ours & kExtended) bits |= PCRE_EXTENDED;
  if (ours & kAnchored) bits |= PCRE_ANCHORED;
  if (ours & kDollarEndOnly) bits |= PCRE_DOLLAR_ENDONLY;
  if (ours & kUngreedy) bits |= PCRE_UNGREEDY;
  if (ours & kUtf) bits |= PCRE_UTF8;
  return bits;
}

// The options the package's PCRE 8 backend compiles `text` with: without
// the start-up optimisations or the auto-possessification where a library
// fault of PCRE 8 asks so.
inline int classic_compile_options(std::string_view text, unsigned ours) {
  int bits = classic_compile_options(ours);
  pattern::faults::Preparation preparation =
      pattern::faults::preparation_for(pattern::read_pattern(text, ours), pattern::faults::kPcre1);
  if (!preparation.start_optimize) bits |= PCRE_NO_START_OPTIMIZE;
  if (!preparation.auto_possess) bits |= PCRE_NO_AUTO_POSSESS;
  return bits;
}

inline int classic_exec_options(unsigned ours) {
  using namespace pattern::exec_option;
  int bits = 0;
  if (ours & kAnchored) bits |= PCRE_ANCHORED;
  if (ours & kNotBol) bits |= PCRE_NOTBOL;
  if (ours & kNotEol) bits |= PCRE_NOTEOL;
  if (ours & kNotEmpty) bits |= PCRE_NOTEMPTY;
  if (ours & kNotEmptyAtStart) bits |= PCRE_NOTEMPTY_ATSTART;
  if (ours & kNoUtfCheck) bits |= PCRE_NO_UTF8_CHECK;
  return bits;
}

}  // namespace fuzz
