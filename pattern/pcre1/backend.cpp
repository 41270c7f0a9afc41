// The backend on classic PCRE (8.x, pcre.h): everything that talks to it.
#include <pcre.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "pattern/backend.h"
#include "pattern/backend_shared.h"
#include "pattern/budget.h"
#include "pattern/options.h"
#include "pattern/stack.h"

static_assert(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(-1)) == pattern::kUnset,
              "the library's unset offset widens to the package's");

namespace pattern::backend {

struct Code {
  CodeFacts facts;    // first, for backend.h; facts.jit: extra holds JIT code
  pcre* code;
  pcre_extra* extra;  // null when study learnt nothing
  // What an attempt runs on, by whether the handle asks for the match data
  // (index 1) or not (0), decided once at compilation: the block it copies
  // and bounds (the study block with the match limit flagged, or a bare
  // block with only that), and whether it may take the JIT's fast path.
  pcre_extra bounded[2];
  bool jit[2];
};
static_assert(std::is_standard_layout_v<Code> && offsetof(Code, facts) == 0, "backend.h reads the facts first");

namespace {

// The library's own names for the package's options.  The other backend
// has tables of the same shape, as it must: only a backend file may name
// its library's bits.
constexpr OptionName<int> kCompileNames[] = {
    {compile_option::kCaseless, PCRE_CASELESS},
    {compile_option::kMultiline, PCRE_MULTILINE},
    {compile_option::kDotAll, PCRE_DOTALL},
    {compile_option::kExtended, PCRE_EXTENDED},
    {compile_option::kAnchored, PCRE_ANCHORED},
    {compile_option::kDollarEndOnly, PCRE_DOLLAR_ENDONLY},
    {compile_option::kUngreedy, PCRE_UNGREEDY},
    {compile_option::kUtf, PCRE_UTF8},
};

constexpr OptionName<int> kExecNames[] = {
    {exec_option::kAnchored, PCRE_ANCHORED},
    {exec_option::kNotBol, PCRE_NOTBOL},
    {exec_option::kNotEol, PCRE_NOTEOL},
    {exec_option::kNotEmpty, PCRE_NOTEMPTY},
    {exec_option::kNotEmptyAtStart, PCRE_NOTEMPTY_ATSTART},
    {exec_option::kNoUtfCheck, PCRE_NO_UTF8_CHECK},
};

constexpr auto kExecMap = make_exec_map(kExecNames);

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
constexpr std::size_t kFallbackFrameSize = 1024;
constexpr std::size_t kStackReserve = 64 * 1024;

// Pairs of the offset vector every thread keeps: what PCREExec reports.
// A caller asking for more grows it once.
constexpr std::size_t kDefaultPairs = 512;

// What matching needs of the calling thread, kept from call to call: the
// JIT's stack, made at the thread's first JIT match, and the offset vector
// (two-thirds pairs, one-third the library's workspace).  Plain data, so
// that reading it costs one load: a thread_local with a destructor would
// take a guard and two lookups of the dynamic linker at every use.  The
// initial-exec model reads it at a fixed offset from the thread pointer;
// it is a few words, well inside the static TLS glibc keeps for libraries
// loaded later.
struct ThreadState {
  pcre_jit_stack* stack;
  bool tried;
  int* vector;
  std::size_t vector_size;
};

__attribute__((tls_model("initial-exec"))) thread_local ThreadState thread_state_data{};

// Frees the thread's state when the thread ends.
void release_thread_state() {
  ThreadState& state = thread_state_data;
  if (state.stack != nullptr) pcre_jit_stack_free(state.stack);
  delete[] state.vector;
  state = ThreadState{};
}

ThreadState& thread_state() { return thread_state_data; }

// Room for `needed` ints in the thread's vector; false when no memory is
// left.  Only the first call of a thread, or one asking for more pairs than
// any before, grows it.
[[gnu::noinline]] bool grow_vector_now(ThreadState& state, std::size_t needed) {
  release_at_thread_exit(release_thread_state);
  int* grown = new (std::nothrow) int[needed];
  if (grown == nullptr) return false;
  delete[] state.vector;
  state.vector = grown;
  state.vector_size = needed;
  return true;
}

bool grow_vector(ThreadState& state, std::size_t needed) {
  return state.vector_size >= needed || grow_vector_now(state, needed);
}

// The thread's JIT stack; null (the JIT then uses 32 KiB of machine stack)
// when it could not be made.
[[gnu::noinline]] pcre_jit_stack* make_jit_stack(ThreadState& state) {
  state.tried = true;
  release_at_thread_exit(release_thread_state);
  state.stack = pcre_jit_stack_alloc(kJitStackStart, kJitStackMax);
  return state.stack;
}

pcre_jit_stack* jit_stack_of(ThreadState& state) { return state.tried ? state.stack : make_jit_stack(state); }

// Called by the JIT when pcre_exec runs JIT code; the fast path is given
// the stack directly.
pcre_jit_stack* thread_jit_stack(void*) { return jit_stack_of(thread_state()); }

std::size_t bytes_per_recursion() {
  static const std::size_t bytes = [] {
    // A negative vector size asks pcre_exec for the size of its frame.
    int frame = -pcre_exec(nullptr, nullptr, nullptr, -999, -999, 0, nullptr, 0);
    return frame > 0 ? static_cast<std::size_t>(frame) + frame / 4 : kFallbackFrameSize;
  }();
  return bytes;
}

// How deep the interpreter may recurse from here without leaving the stack.
unsigned long recursion_budget_here() {
  std::size_t free_bytes = free_stack_bytes();
  if (free_bytes <= kStackReserve + bytes_per_recursion()) return 1;
  return static_cast<unsigned long>((free_bytes - kStackReserve) / bytes_per_recursion());
}

constexpr int kNewlineBits =
    PCRE_NEWLINE_CR | PCRE_NEWLINE_LF | PCRE_NEWLINE_CRLF | PCRE_NEWLINE_ANY | PCRE_NEWLINE_ANYCRLF;

bool crlf_newline(const pcre* code) {
  unsigned long options = 0;
  pcre_fullinfo(code, nullptr, PCRE_INFO_OPTIONS, &options);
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

MatchStatus error_status(int rc) {
  switch (rc) {
    case PCRE_ERROR_MATCHLIMIT:
      return MatchStatus::kMatchLimit;
    case PCRE_ERROR_RECURSIONLIMIT:
    case PCRE_ERROR_JIT_STACKLIMIT:
      return MatchStatus::kDepthLimit;
    case PCRE_ERROR_BADUTF8:
    case PCRE_ERROR_BADUTF8_OFFSET:
    case PCRE_ERROR_SHORTUTF8:
      return MatchStatus::kBadUtf;
    case PCRE_ERROR_NOMEMORY:
      return MatchStatus::kNoMemory;
    default:
      return MatchStatus::kError;
  }
}

// No match, the usual failure, is told without a call.
MatchStatus status_of(int rc) { return rc == PCRE_ERROR_NOMATCH ? MatchStatus::kNoMatch : error_status(rc); }

}  // namespace

const char* name() noexcept { return "pcre1"; }
faults::Library library() noexcept { return faults::kPcre1; }

bool jit_available() noexcept {
  static const bool available = [] {
    int jit = 0;
    return pcre_config(PCRE_CONFIG_JIT, &jit) == 0 && jit != 0;
  }();
  return available;
}

const char* library_version() noexcept { return pcre_version(); }

Code* compile(std::string_view text, unsigned options, const unsigned char* tables,
              const faults::Preparation& preparation, bool start_bound, const PatternReading& reading,
              std::string& message,
              std::size_t& error_offset) noexcept {
  try {
    std::string terminated(text);  // pcre_compile wants a NUL
    const char* error = nullptr;
    int offset = 0;
    int compile_options = map_options(kCompileNames, options);
    if (!preparation.start_optimize) compile_options |= PCRE_NO_START_OPTIMIZE;
    if (!preparation.auto_possess) compile_options |= PCRE_NO_AUTO_POSSESS;
    pcre* code = pcre_compile(terminated.c_str(), compile_options, &error, &offset, tables);
    if (code == nullptr) {
      message = error != nullptr ? error : "compilation failed";
      error_offset = offset < 0 ? 0 : static_cast<std::size_t>(offset);
      return nullptr;
    }
    // No study at all where the study data is at fault: the library has no
    // option that keeps the rest of the study without its minimum length.
    const char* study_error = nullptr;
    bool jit = jit_available() && preparation.jit;
    pcre_extra* extra =
        preparation.study ? pcre_study(code, jit ? PCRE_STUDY_JIT_COMPILE : 0, &study_error) : nullptr;
    bool has_jit = extra != nullptr && (extra->flags & PCRE_EXTRA_EXECUTABLE_JIT) != 0;
    if (has_jit) pcre_assign_jit_stack(extra, thread_jit_stack, nullptr);
    int captures = 0;
    pcre_fullinfo(code, nullptr, PCRE_INFO_CAPTURECOUNT, &captures);
    unsigned long compiled_options = 0;
    pcre_fullinfo(code, nullptr, PCRE_INFO_OPTIONS, &compiled_options);
    int has_cr_or_lf = 0;
    pcre_fullinfo(code, nullptr, PCRE_INFO_HASCRORLF, &has_cr_or_lf);
    bool crlf = crlf_newline(code);
    CodeFacts facts;
    facts.jit = has_jit;
    facts.utf = (compiled_options & PCRE_UTF8) != 0;
    facts.crlf = crlf;
    facts.anchored = (compiled_options & PCRE_ANCHORED) != 0;
    facts.by_start = may_step_by_start(facts.anchored, start_bound);
    set_reading_facts(facts, reading, true);
    facts.skip_lf = crlf && has_cr_or_lf == 0;
    facts.captures = static_cast<std::size_t>(captures);
    std::uint32_t own_limit = 0;
    if (pcre_fullinfo(code, nullptr, PCRE_INFO_MATCHLIMIT, &own_limit) == 0) facts.own_match_limit = own_limit;
    auto* object = new (std::nothrow) Code{facts, code, extra, {}, {false, has_jit}};
    if (object != nullptr) {
      for (pcre_extra& bounded : object->bounded) std::memset(&bounded, 0, sizeof bounded);
      if (extra != nullptr) object->bounded[1] = *extra;
      for (pcre_extra& bounded : object->bounded) bounded.flags |= PCRE_EXTRA_MATCH_LIMIT;
    } else {
      if (extra != nullptr) pcre_free_study(extra);
      pcre_free(code);
      message.clear();
    }
    return object;
  } catch (...) {
    message.clear();
    return nullptr;
  }
}

void release(Code* code) noexcept {
  if (code == nullptr) return;
  if (code->extra != nullptr) pcre_free_study(code->extra);
  pcre_free(code->code);
  delete code;
}

// PCRE 8 has no mode for invalid UTF-8: the package splits the subject.
bool matches_invalid_utf() noexcept { return false; }
const Code* invalid_utf_code(const Code*) noexcept { return nullptr; }

bool has_match_data(const Code* code) noexcept { return code->extra != nullptr; }

namespace {

// Room in the thread's vector for `room` pairs (and never fewer than
// kDefaultPairs): false when no memory is left.
bool make_room(ThreadState& state, std::size_t room) {
  return grow_vector(state, 3 * (room > kDefaultPairs ? room : kDefaultPairs));
}

// One attempt on the thread's vector, which has room for every pair of
// offset_room(pair_capacity, captures); `stack` is the thread's JIT stack
// when the attempt may run on the JIT code, else null.
// `recursion_budget` is 0 until the interpreter first runs for the caller.
[[gnu::always_inline]] inline MatchOutcome attempt(const Code* code, bool use_match_data, pcre_jit_stack* stack,
                                                   const char* subject, std::size_t length, std::size_t start,
                                                   unsigned options, std::size_t* offsets,
                                                   std::size_t pair_capacity, std::uint32_t match_limit,
                                                   unsigned long& recursion_budget) {
  // Read again at every attempt: another session of this thread may have
  // grown the vector since (it never shrinks).
  int* vector = thread_state_data.vector;
  std::size_t room = offset_room(pair_capacity, code->facts.captures);
  int vector_size = static_cast<int>(3 * room);
  int exec_options = kExecMap.bits[options & exec_option::kAll];
  int rc;
  // A private copy of the block carries the limits: the shared one is
  // never written after it is published.  The JIT counts the match limit
  // too (per start position, as the interpreter).
  pcre_extra bounded = code->bounded[use_match_data];
  bounded.match_limit = match_limit;
  // The JIT's fast path skips pcre_exec's checks of its arguments, the
  // UTF-8 check among them, and takes the thread's stack without asking;
  // this JIT cannot run an anchored attempt at all.  So it takes every
  // attempt but those and one that must check the subject.
  if (stack != nullptr && (exec_options & PCRE_ANCHORED) == 0 &&
      (!code->facts.utf || (exec_options & PCRE_NO_UTF8_CHECK) != 0)) {
    rc = pcre_jit_exec(code->code, &bounded, subject, static_cast<int>(length), static_cast<int>(start),
                       exec_options, vector, vector_size, stack);
  } else {
    // The JIT runs on its own stack and ignores the recursion limit; only
    // the interpreter (no JIT code, or an anchored attempt) needs the
    // bound, so only it pays for computing it, once per caller: every
    // attempt of a call starts at the same depth.  The thread's depth
    // limit lowers it further.
    if (recursion_budget == 0) {
      unsigned long budget = recursion_budget_here();
      unsigned long depth = limit(Limit::kDepth);
      recursion_budget = depth < budget ? depth : budget;
    }
    bounded.flags |= PCRE_EXTRA_MATCH_LIMIT_RECURSION;
    bounded.match_limit_recursion = recursion_budget;
    rc = pcre_exec(code->code, &bounded, subject, static_cast<int>(length), static_cast<int>(start), exec_options,
                   vector, vector_size);
  }
  if (rc < 0) {
    if (rc != PCRE_ERROR_NOMATCH) {
      // The library gives the offset of the bad character in the vector.
      bool utf_error = rc == PCRE_ERROR_BADUTF8 || rc == PCRE_ERROR_SHORTUTF8;
      record_failure(rc, utf_error && vector_size >= 2 && vector[0] >= 0 ? static_cast<std::size_t>(vector[0]) + 1 : 0);
    }
    return {status_of(rc), 0};
  }
  std::size_t pairs = reported_pairs(vector, rc == 0 ? room : static_cast<std::size_t>(rc), pair_capacity);
  // The library marks an unset offset -1, which widens to kUnset.
  // Pair by pair: most matches report one or two pairs, too few for the
  // set-up of a vector loop to pay.
  for (std::size_t i = 0; i < pairs; ++i) {
    offsets[2 * i] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(vector[2 * i]));
    offsets[2 * i + 1] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(vector[2 * i + 1]));
  }
  return {MatchStatus::kMatch, pairs};
}

}  // namespace

Session begin_matching(const Code* code, bool use_match_data, std::size_t pair_capacity) noexcept {
  Session session;
  session.code = code;
  session.use_match_data = use_match_data;
  session.pair_capacity = pair_capacity;
  ThreadState& state = thread_state();
  // Room for every group of the pattern as well, so that the library never
  // reports a full vector: its count is then the highest group set, which
  // the interpreter and the JIT tell alike (above), and a full vector is
  // the package's own reading.
  if (make_room(state, offset_room(pair_capacity, code->facts.captures))) session.storage = state.vector;
  if (code->jit[use_match_data]) session.jit = jit_stack_of(state);
  return session;
}

MatchOutcome match(Session& session, const char* subject, std::size_t length, std::size_t start,
                   unsigned options, std::size_t* offsets, std::uint32_t match_limit) noexcept {
  MatchStatus refusal = refusal_of(session, length, start);
  if (refusal != MatchStatus::kMatch) {
    record_failure(refusal == MatchStatus::kNoMemory ? PCRE_ERROR_NOMEMORY : PCRE_ERROR_BADOFFSET);
    return {refusal, 0};
  }
  return attempt(session.code, session.use_match_data, static_cast<pcre_jit_stack*>(session.jit), subject, length,
                 start, options, offsets, session.pair_capacity, match_limit, session.recursion_budget);
}

MatchOutcome match_alone(const Code* code, bool use_match_data, const Attempt& one,
                         std::uint32_t match_limit) noexcept {
  ThreadState& state = thread_state();
  if (!make_room(state, offset_room(one.pair_capacity, code->facts.captures))) {
    record_failure(PCRE_ERROR_NOMEMORY);
    return {MatchStatus::kNoMemory, 0};
  }
  pcre_jit_stack* stack = code->jit[use_match_data] ? jit_stack_of(state) : nullptr;
  unsigned long recursion_budget = 0;
  return attempt(code, use_match_data, stack, one.subject, one.length, one.start, one.options, one.offsets,
                 one.pair_capacity, match_limit, recursion_budget);
}

MatchStatus count_plain_matches(Session& session, const char* subject, std::size_t length, std::size_t& offset,
                                unsigned options, unsigned long limit, unsigned long& count,
                                std::uint32_t match_limit) noexcept {
  const Code* code = session.code;
  int exec_options = kExecMap.bits[options & exec_option::kAll];
  if (session.jit == nullptr || session.storage == nullptr || (exec_options & PCRE_ANCHORED) != 0 ||
      (code->facts.utf && (exec_options & PCRE_NO_UTF8_CHECK) == 0) || length > static_cast<std::size_t>(INT_MAX) ||
      offset > length) {
    return MatchStatus::kError;
  }
  int* vector = thread_state_data.vector;
  auto* stack = static_cast<pcre_jit_stack*>(session.jit);
  pcre_extra bounded = code->bounded[1];
  bounded.match_limit = match_limit;
  // The whole match is all a count needs: one pair and its workspace.
  constexpr int kVectorSize = 3;
  const pcre* compiled = code->code;
  const int end = static_cast<int>(length);
  auto attempt = [&](std::size_t at, std::size_t& begin, std::size_t& stop) {
    int rc = pcre_jit_exec(compiled, &bounded, subject, end, static_cast<int>(at), exec_options, vector,
                           kVectorSize, stack);
    if (rc < 0) {
      if (rc != PCRE_ERROR_NOMATCH) record_failure(rc);
      return status_of(rc);
    }
    begin = static_cast<std::size_t>(vector[0]);
    stop = static_cast<std::size_t>(vector[1]);
    return MatchStatus::kMatch;
  };
  return count_loop(attempt, offset, limit, count);
}

Failure last_failure(const char*& message, std::size_t& position) noexcept {
  const FailureRecord& record = failure_record();
  position = record.bad_utf;
  // PCRE 8 has no text for its match errors; these are its manual's words.
  switch (record.rc) {
    case PCRE_ERROR_MATCHLIMIT:
      message = "match limit exceeded";
      return Failure::kMatchLimit;
    case PCRE_ERROR_RECURSIONLIMIT:
      message = "recursion limit exceeded";
      return Failure::kDepthLimit;
    case PCRE_ERROR_JIT_STACKLIMIT:
      message = "JIT stack limit reached";
      return Failure::kJitStack;
    case PCRE_ERROR_BADUTF8:
    case PCRE_ERROR_SHORTUTF8:
      message = "invalid UTF-8 string";
      return Failure::kBadUtf8;
    case PCRE_ERROR_BADUTF8_OFFSET:
      message = "start offset inside a UTF-8 character";
      return Failure::kBadOffset;
    case PCRE_ERROR_BADOFFSET:
      message = "bad offset value";
      return Failure::kBadOffset;
    case PCRE_ERROR_NOMEMORY:
      message = "no memory";
      return Failure::kNoMemory;
    default:
      message = "unexpected error from the library";
      return Failure::kInternal;
  }
}

NameTable name_table(const Code* code) noexcept {
  int count = 0;
  int entry_size = 0;
  const unsigned char* table = nullptr;
  pcre_fullinfo(code->code, nullptr, PCRE_INFO_NAMECOUNT, &count);
  pcre_fullinfo(code->code, nullptr, PCRE_INFO_NAMEENTRYSIZE, &entry_size);
  pcre_fullinfo(code->code, nullptr, PCRE_INFO_NAMETABLE, &table);
  if (count <= 0 || entry_size <= 2 || table == nullptr) return {};
  return {table, static_cast<std::size_t>(count), static_cast<std::size_t>(entry_size)};
}

const unsigned char* make_tables() noexcept { return pcre_maketables(); }

void release_tables(const unsigned char* tables) noexcept { pcre_free(const_cast<unsigned char*>(tables)); }

}  // namespace pattern::backend
