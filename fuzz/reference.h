// The library the package is built on, called directly: the reference the
// fuzz targets hold the package to.  Written here once more from the
// library's own documentation, with options mapped by the library's names,
// so that a fault in the backend files does not hide in both answers.
//
// The build defines TOLMABIN_FUZZ_PCRE1 or TOLMABIN_FUZZ_PCRE2 after the
// backend it compiled.
#pragma once

#if defined(TOLMABIN_FUZZ_PCRE1)
#include <pcre.h>

#include "fuzz/classic_options.h"
#elif defined(TOLMABIN_FUZZ_PCRE2)
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#else
#error "fuzz/CMakeLists.txt defines the backend the targets are built for"
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/library_faults.h"
#include "pattern/reading.h"
#include "pattern/options.h"
#include "pattern/outcome.h"

namespace fuzz::reference {

// Pairs the reference reports at most, as PCREExec does.
constexpr std::size_t kPairs = 512;

struct Answer {
  pattern::MatchStatus status = pattern::MatchStatus::kNoMatch;
  std::size_t pairs = 0;               // on kMatch; kPairs when the vector filled
  std::vector<std::size_t> offsets;    // 2 * pairs, pattern::kUnset for unset groups
};

// The pairs up to the highest group set, as the libraries document their
// count (PCRE2 also counts groups it set on a path it then left), at most
// kPairs: the answer of a vector with room for every group.
inline void drop_trailing_unset(Answer& answer) {
  while (answer.pairs > 1 && answer.offsets[2 * answer.pairs - 2] == pattern::kUnset) --answer.pairs;
  if (answer.pairs > kPairs) answer.pairs = kPairs;
  answer.offsets.resize(2 * answer.pairs);
}

#if defined(TOLMABIN_FUZZ_PCRE1)

using Code = pcre;

inline int library_exec_options(unsigned ours) { return classic_exec_options(ours); }

// Null when the library refuses the pattern.
inline Code* compile(std::string_view text, unsigned options, const unsigned char* tables) {
  std::string terminated(text);
  const char* error = nullptr;
  int offset = 0;
  return pcre_compile(terminated.c_str(), classic_compile_options(text, options), &error, &offset, tables);
}

inline void release(Code* code) { pcre_free(code); }

inline int capture_count(const Code* code) {
  int groups = 0;
  pcre_fullinfo(code, nullptr, PCRE_INFO_CAPTURECOUNT, &groups);
  return groups;
}

// Every group called `name`, in number order.
inline std::vector<int> groups_named(const Code* code, const std::string& name) {
  std::vector<int> numbers;
  char* first = nullptr;
  char* last = nullptr;
  int size = pcre_get_stringtable_entries(code, name.c_str(), &first, &last);
  if (size <= 0) return numbers;
  for (char* entry = first; entry <= last; entry += size) {
    numbers.push_back((static_cast<unsigned char>(entry[0]) << 8) | static_cast<unsigned char>(entry[1]));
  }
  return numbers;
}

inline pattern::MatchStatus status_of(int rc) {
  switch (rc) {
    case PCRE_ERROR_NOMATCH: return pattern::MatchStatus::kNoMatch;
    case PCRE_ERROR_MATCHLIMIT: return pattern::MatchStatus::kMatchLimit;
    case PCRE_ERROR_RECURSIONLIMIT: return pattern::MatchStatus::kDepthLimit;
    case PCRE_ERROR_BADUTF8:
    case PCRE_ERROR_BADUTF8_OFFSET:
    case PCRE_ERROR_SHORTUTF8: return pattern::MatchStatus::kBadUtf;
    case PCRE_ERROR_NOMEMORY: return pattern::MatchStatus::kNoMemory;
    default: return pattern::MatchStatus::kError;
  }
}

// The interpreter without study data, with the given limits.
inline Answer match(const Code* code, const char* subject, std::size_t length, std::size_t start, unsigned options,
                    unsigned long match_limit, unsigned long depth_limit) {
  pcre_extra limits{};
  limits.flags = PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
  limits.match_limit = match_limit;
  limits.match_limit_recursion = depth_limit;
  std::size_t room = std::max<std::size_t>(kPairs, static_cast<std::size_t>(capture_count(code)) + 1);
  std::vector<int> vector(3 * room);
  Answer answer;
  if (start > length) {
    answer.status = pattern::MatchStatus::kError;
    return answer;
  }
  int rc = pcre_exec(code, &limits, subject, static_cast<int>(length), static_cast<int>(start),
                     library_exec_options(options), vector.data(), static_cast<int>(vector.size()));
  if (rc < 0) {
    answer.status = status_of(rc);
    return answer;
  }
  answer.status = pattern::MatchStatus::kMatch;
  answer.pairs = rc == 0 ? room : static_cast<std::size_t>(rc);
  for (std::size_t i = 0; i < 2 * answer.pairs; ++i) {
    answer.offsets.push_back(vector[i] < 0 ? pattern::kUnset : static_cast<std::size_t>(vector[i]));
  }
  drop_trailing_unset(answer);
  return answer;
}

#else  // TOLMABIN_FUZZ_PCRE2

using Code = pcre2_code;

inline std::uint32_t library_compile_options(unsigned ours) {
  using namespace pattern::compile_option;
  std::uint32_t bits = 0;
  if (ours & kCaseless) bits |= PCRE2_CASELESS;
  if (ours & kMultiline) bits |= PCRE2_MULTILINE;
  if (ours & kDotAll) bits |= PCRE2_DOTALL;
  if (ours & kExtended) bits |= PCRE2_EXTENDED;
  if (ours & kAnchored) bits |= PCRE2_ANCHORED;
  if (ours & kDollarEndOnly) bits |= PCRE2_DOLLAR_ENDONLY;
  if (ours & kUngreedy) bits |= PCRE2_UNGREEDY;
  if (ours & kUtf) bits |= PCRE2_UTF;
  return bits;
}

inline std::uint32_t library_exec_options(unsigned ours) {
  using namespace pattern::exec_option;
  std::uint32_t bits = 0;
  if (ours & kAnchored) bits |= PCRE2_ANCHORED;
  if (ours & kNotBol) bits |= PCRE2_NOTBOL;
  if (ours & kNotEol) bits |= PCRE2_NOTEOL;
  if (ours & kNotEmpty) bits |= PCRE2_NOTEMPTY;
  if (ours & kNotEmptyAtStart) bits |= PCRE2_NOTEMPTY_ATSTART;
  if (ours & kNoUtfCheck) bits |= PCRE2_NO_UTF_CHECK;
  return bits;
}

// The options the package's PCRE2 backend compiles `text` with: without
// the start-up optimisations or the auto-possessification where a library
// fault of PCRE2 asks so.
inline std::uint32_t library_compile_options(std::string_view text, unsigned ours) {
  std::uint32_t bits = library_compile_options(ours);
  pattern::faults::Preparation preparation =
      pattern::faults::preparation_for(pattern::read_pattern(text, ours), pattern::faults::kPcre2);
  if (!preparation.start_optimize) bits |= PCRE2_NO_START_OPTIMIZE;
  if (!preparation.auto_possess) bits |= PCRE2_NO_AUTO_POSSESS;
  return bits;
}

// Null when the library refuses the pattern.  \K in lookarounds is
// allowed, as the package asks (PCRE allowed it).
inline Code* compile(std::string_view text, unsigned options, const unsigned char* tables) {
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (context == nullptr) return nullptr;
  if (tables != nullptr) pcre2_set_character_tables(context, tables);
#ifdef PCRE2_EXTRA_ALLOW_LOOKAROUND_BSK
  pcre2_set_compile_extra_options(context, PCRE2_EXTRA_ALLOW_LOOKAROUND_BSK);
#endif
  int error = 0;
  PCRE2_SIZE offset = 0;
  Code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                             library_compile_options(text, options), &error, &offset, context);
  pcre2_compile_context_free(context);
  return code;
}

inline void release(Code* code) { pcre2_code_free(code); }

inline int capture_count(const Code* code) {
  std::uint32_t groups = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
  return static_cast<int>(groups);
}

inline std::vector<int> groups_named(const Code* code, const std::string& name) {
  std::vector<int> numbers;
  PCRE2_SPTR first = nullptr;
  PCRE2_SPTR last = nullptr;
  int size = pcre2_substring_nametable_scan(code, reinterpret_cast<PCRE2_SPTR>(name.c_str()), &first, &last);
  if (size <= 0) return numbers;
  for (PCRE2_SPTR entry = first; entry <= last; entry += size) {
    numbers.push_back((entry[0] << 8) | entry[1]);
  }
  return numbers;
}

inline pattern::MatchStatus status_of(int rc) {
  if (rc == PCRE2_ERROR_NOMATCH) return pattern::MatchStatus::kNoMatch;
  if (rc == PCRE2_ERROR_MATCHLIMIT) return pattern::MatchStatus::kMatchLimit;
  if (rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT) return pattern::MatchStatus::kDepthLimit;
  if ((rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21) || rc == PCRE2_ERROR_BADUTFOFFSET) {
    return pattern::MatchStatus::kBadUtf;
  }
  if (rc == PCRE2_ERROR_NOMEMORY) return pattern::MatchStatus::kNoMemory;
  return pattern::MatchStatus::kError;
}

// Whether the whole subject is valid UTF-8, as the library finds it: PCRE2
// checks from the start offset on (and back over any lookbehind), so an
// empty UTF pattern matched at offset 0 checks everything.
inline bool valid_utf(const char* subject, std::size_t length) {
  static pcre2_code* const empty = [] {
    int error = 0;
    PCRE2_SIZE offset = 0;
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(""), 0, PCRE2_UTF, &error, &offset, nullptr);
  }();
  pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
  int rc = pcre2_match(empty, reinterpret_cast<PCRE2_SPTR>(subject), length, 0, PCRE2_NO_JIT, data, nullptr);
  pcre2_match_data_free(data);
  return rc >= 0;
}

// The interpreter, with the given limits.  A UTF pattern on a subject with
// invalid UTF-8 anywhere is kBadUtf, as the package promises after PCRE.
inline Answer match(const Code* code, const char* subject, std::size_t length, std::size_t start, unsigned options,
                    unsigned long match_limit, unsigned long depth_limit) {
  Answer answer;
  if (start > length) {
    answer.status = pattern::MatchStatus::kError;
    return answer;
  }
  std::uint32_t all = 0;
  pcre2_pattern_info(code, PCRE2_INFO_ALLOPTIONS, &all);
  if ((all & PCRE2_UTF) != 0 && (options & pattern::exec_option::kNoUtfCheck) == 0 &&
      !valid_utf(subject != nullptr ? subject : "", length)) {
    answer.status = pattern::MatchStatus::kBadUtf;
    return answer;
  }
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(context, static_cast<std::uint32_t>(match_limit));
  pcre2_set_depth_limit(context, static_cast<std::uint32_t>(depth_limit));
  std::uint32_t room = std::max<std::uint32_t>(kPairs, static_cast<std::uint32_t>(capture_count(code)) + 1);
  pcre2_match_data* data = pcre2_match_data_create(room, nullptr);
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject != nullptr ? subject : ""), length, start,
                       library_exec_options(options) | PCRE2_NO_JIT, data, context);
  if (rc < 0) {
    answer.status = status_of(rc);
  } else {
    answer.status = pattern::MatchStatus::kMatch;
    answer.pairs = rc == 0 ? room : static_cast<std::size_t>(rc);
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    answer.offsets.assign(vector, vector + 2 * answer.pairs);
    drop_trailing_unset(answer);
  }
  pcre2_match_data_free(data);
  pcre2_match_context_free(context);
  return answer;
}

#endif

}  // namespace fuzz::reference
