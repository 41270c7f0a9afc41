// What each regular-expression library backend provides.  One file set per
// backend (pattern/pcre1/, pattern/pcre2/) implements this and is the only
// code that includes a library header; everything else in pattern/ is
// written once against it.  The build compiles exactly one backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pattern/library_faults.h"
#include "pattern/outcome.h"

namespace pattern::backend {

// A compiled pattern with whatever the library made for faster matching
// (study data, JIT code).  Opaque outside the backend but for its facts.
struct Code;

// What the package asks of a compiled pattern at every match, read from
// the library once at compilation.  Every backend's Code is a
// standard-layout struct whose first member is its CodeFacts, so that the
// facts are read without a call.
struct CodeFacts {
  bool jit = false;       // JIT code was made
  bool utf = false;
  bool crlf = false;      // see crlf_is_newline
  bool by_start = false;  // see steps_by_start
  bool anchored = false;  // see anchored_by_form
  bool skip_lf = false;   // see skips_lf_after_cr
  bool attempt_start = false;  // \G: see valid_runs.h
  bool block_searchable = false;  // see searchable_as_block
  std::size_t captures = 0;
  // The characters one step of the library's match limit may compare, on
  // the JIT and in the interpreter (see step_weight).
  std::uint32_t jit_weight = 1;
  std::uint32_t interpreter_weight = 1;
  // The pattern's own match limit, (*LIMIT_MATCH=n) as the library read
  // it; the largest value when it sets none.  No attempt takes more steps
  // at a start, whatever limit it is given.
  std::uint32_t own_match_limit = 0xFFFFFFFFu;
};

inline const CodeFacts& facts_of(const Code* code) noexcept { return *reinterpret_cast<const CodeFacts*>(code); }

// The backend's name as the configuration and the tests know it, and its
// library as the table of library faults names it.
const char* name() noexcept;
faults::Library library() noexcept;

// The library's version text, asked of the library at each call; valid
// until the calling thread's next call.
const char* library_version() noexcept;

// Compiles `text` with the package's compile options and `tables` (null for
// the built-in ones), without the start-up optimisations unless
// `preparation` allows them, then prepares it for matching: study data
// (PCRE) and JIT code where `preparation` allows them and the library can.
// `start_bound`: the pattern holds a backtracking verb or \G, as the
// package's reading of it finds them, so that its searches are never taken
// apart by start (steps_by_start); `reading`: the marks the facts keep
// (holds_attempt_start, searchable_as_block, matches_within_lines).  Null
// with `message` and the zero-based `error_offset` set when the library
// refuses; null with `message` empty when no memory was left.
Code* compile(std::string_view text, unsigned options, const unsigned char* tables,
              const faults::Preparation& preparation, bool start_bound, const PatternReading& reading,
              std::string& message, std::size_t& error_offset) noexcept;

void release(Code* code) noexcept;

// Whether the pattern carries data beyond the compiled code that a handle's
// second number selects: study data under PCRE, JIT code under PCRE2.
bool has_match_data(const Code* code) noexcept;

// Whether the library can make JIT code, and whether it made some for `code`.
bool jit_available() noexcept;
inline bool has_jit_code(const Code* code) noexcept { return facts_of(code).jit; }

// What every attempt of one call shares, fetched once by begin_matching:
// the calling thread's JIT stack and match storage, and the interpreter's
// recursion bound once it is first needed.  Used on the calling thread
// only; several sessions of one thread may be open at once.  With `use_match_data` false the pattern
// is matched by the library's interpreter without study data.
struct Session {
  const Code* code = nullptr;
  bool use_match_data = false;
  std::size_t pair_capacity = 0;  // what the caller's offsets hold
  void* jit = nullptr;            // the library's JIT stack, null when the JIT does not run
  void* storage = nullptr;        // the library's offset vector or match data; null: no memory
  void* context = nullptr;        // the library's match context, where it has one
  unsigned long recursion_budget = 0;  // 0 until the interpreter first runs
};

Session begin_matching(const Code* code, bool use_match_data, std::size_t pair_capacity) noexcept;

// One attempt from `start` (at most `length`) over the whole subject, with
// the package's exec options and `match_limit` as the library's limit of
// each start position (the thread's depth and heap limits are taken by
// begin_matching).  `offsets` has room for the session's pair_capacity
// pairs; unset groups read kUnset.
MatchOutcome match(Session& session, const char* subject, std::size_t length, std::size_t start,
                   unsigned options, std::size_t* offsets, std::uint32_t match_limit) noexcept;

// One attempt as a caller without a session gives it: the subject (not
// null, at most INT_MAX bytes, `start` within it, as the caller has
// checked), the exec options, and the offsets with room for
// `pair_capacity` pairs.  Passed by reference through the layers, so that
// each layer does not copy its fields again.
struct Attempt {
  const char* subject;
  std::size_t length;
  std::size_t start;
  unsigned options;
  std::size_t* offsets;
  std::size_t pair_capacity;
};

// begin_matching and match in one, for a call that makes one attempt
// (PCREExec): the same answer, with no session made.  Whether the attempt
// runs on JIT code or in the interpreter was decided when the pattern was
// compiled; only what the attempt's own options rule out (an anchored
// attempt, a subject still to be checked for UTF-8 under PCRE) and the
// thread's storage are tested here.
MatchOutcome match_alone(const Code* code, bool use_match_data, const Attempt& attempt,
                         std::uint32_t match_limit) noexcept;

// Whether the library itself matches a subject holding invalid UTF-8 the
// way the letter u asks (PCRE2 10.34 and later: PCRE2_MATCH_INVALID_UTF).
// Where it cannot, the package splits the subject into its valid runs.
bool matches_invalid_utf() noexcept;

// The pattern of `code` compiled again for subjects that may hold invalid
// UTF-8, made at its first use and kept with `code` (released with it),
// so that valid subjects keep the faster code.  Null when no memory was
// left, or when matches_invalid_utf is false.  Its attempts take
// kNoUtfCheck: it needs no check.
const Code* invalid_utf_code(const Code* code) noexcept;

// Why the calling thread's last failed attempt failed: the kind, the
// library's message (valid until the thread's next attempt) and, for
// invalid UTF-8, the one-based position of the first bad byte (else 0).
Failure last_failure(const char*& message, std::size_t& position) noexcept;

// Whether a search for the pattern may be taken apart into attempts at
// one start each with the same answer: not anchored, no \G, no
// backtracking verb.
inline bool steps_by_start(const Code* code) noexcept { return facts_of(code).by_start; }

// Whether the compiled pattern can match only where its search begins (^
// without m, \A, \G first, as the library itself finds): every search of
// it is one attempt, whether or not the caller asked for an anchored one.
inline bool anchored_by_form(const Code* code) noexcept { return facts_of(code).anchored; }

// The characters one step of an attempt's match limit may compare: 1 for
// a pattern without counted repeats; for a{1000} 1000, since the library
// matches the whole repeat in one step; for (?:a{1000}){500} the same 1000
// on the JITs and in PCRE 8's interpreter, which count a step for every
// copy of the group, and 500000 in PCRE2's interpreter, which counts
// none for entering a group.  An attempt runs on the JIT when the pattern
// has JIT code, the caller uses it (`use_match_data`) and the attempt is
// not anchored by its options (`anchored`); else in the interpreter.
inline std::uint32_t step_weight(const Code* code, bool use_match_data, bool anchored) noexcept {
  const CodeFacts& facts = facts_of(code);
  return facts.jit && use_match_data && !anchored ? facts.jit_weight : facts.interpreter_weight;
}

// Whether the library, moving its start past a \r, also passes a \n right
// after it: \r\n is a newline of the pattern, which names neither.
inline bool skips_lf_after_cr(const Code* code) noexcept { return facts_of(code).skip_lf; }

// Counts matches from `offset` on, at most `limit` (0: no limit), for as
// long as each is found by the JIT's fast path and is one the iteration
// takes as it stands: not empty, and beginning where the search began or
// later.  `offset` moves past each counted match; `count` grows by each.
// kNoMatch: no further match.  kMatch: stopped before an attempt that
// needs the iteration's own rules (an empty match, \K in a lookbehind) or
// at the limit; the attempt from `offset` is still to be made.  kError
// with `count` unchanged: the fast path does not apply (no JIT code, an
// anchored attempt, or a subject not yet checked for UTF-8).  Any other
// status is the library's error at `offset`.
// The match limit of every attempt is `match_limit`; kMatchLimit stops the
// count before the attempt that reached it.
MatchStatus count_plain_matches(Session& session, const char* subject, std::size_t length, std::size_t& offset,
                                unsigned options, unsigned long limit, unsigned long& count,
                                std::uint32_t match_limit) noexcept;

// Whether the pattern holds \G (the reading's mark given to compile).
inline bool holds_attempt_start(const Code* code) noexcept { return facts_of(code).attempt_start; }

// Whether a match of a line is a match of a block holding the line at the
// same place (the reading found nothing that sees beyond a match: no
// anchor, lookaround or verb), so that a search of the block finds every
// line that matches, and a match that lies inside a line is one of the line's.
inline bool searchable_as_block(const Code* code) noexcept { return facts_of(code).block_searchable; }

// What the compiled pattern tells about itself.
inline std::size_t capture_count(const Code* code) noexcept { return facts_of(code).captures; }
inline bool is_utf(const Code* code) noexcept { return facts_of(code).utf; }
// Whether \r\n is one newline: the pattern's own (*CRLF) and the like, or
// the library's default.
inline bool crlf_is_newline(const Code* code) noexcept { return facts_of(code).crlf; }

// The library's table of named groups: `count` entries of `entry_size`
// bytes, each the group number in two bytes (most significant first), the
// name and a NUL.  Inside the compiled pattern.
struct NameTable {
  const unsigned char* entries = nullptr;
  std::size_t count = 0;
  std::size_t entry_size = 0;
};
NameTable name_table(const Code* code) noexcept;

// Character tables built under the calling thread's locale, or null when
// no memory is left, and their release.  Both libraries' tables are
// kTablesLength bytes.
inline constexpr std::size_t kTablesLength = 1088;
const unsigned char* make_tables() noexcept;
void release_tables(const unsigned char* tables) noexcept;

}  // namespace pattern::backend
