// The backend on PCRE2 (10.x, pcre2.h, 8-bit code units): everything that
// talks to it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

static_assert(PCRE2_UNSET == SIZE_MAX, "unset offsets are copied as they are");

#include "pattern/backend.h"
#include "pattern/backend_shared.h"
#include "pattern/budget.h"
#include "pattern/options.h"
#include "pattern/utf8.h"

namespace pattern::backend {

struct Code {
  CodeFacts facts;  // first, for backend.h
  pcre2_code* code;
  // What an attempt runs on, by whether the handle asks for the match data
  // (index 1) or not (0), decided once at compilation: whether it may take
  // the JIT's own entry, and the options pcre2_match gets besides the
  // attempt's own when it does not (the package checks UTF-8 itself; the
  // JIT code is kept out unless asked for).
  bool jit[2];
  std::uint32_t interpreter_bits[2];
  // What invalid_utf_code compiles its twin from, kept for a UTF-8 pattern
  // only (null otherwise, and in the twin itself).  The tables outlive the
  // code, which reads them at every match.
  char* source;
  std::size_t source_length;
  unsigned options;
  const unsigned char* tables;
  faults::Preparation preparation;
  bool start_bound;
  PatternReading reading;
  mutable std::atomic<Code*> twin;
};
static_assert(std::is_standard_layout_v<Code> && offsetof(Code, facts) == 0, "backend.h reads the facts first");

namespace {

// The library's own names for the package's options.  The other backend
// has tables of the same shape, as it must: only a backend file may name
// its library's bits.
constexpr OptionName<std::uint32_t> kCompileNames[] = {
    {compile_option::kCaseless, PCRE2_CASELESS},
    {compile_option::kMultiline, PCRE2_MULTILINE},
    {compile_option::kDotAll, PCRE2_DOTALL},
    {compile_option::kExtended, PCRE2_EXTENDED},
    {compile_option::kAnchored, PCRE2_ANCHORED},
    {compile_option::kDollarEndOnly, PCRE2_DOLLAR_ENDONLY},
    {compile_option::kUngreedy, PCRE2_UNGREEDY},
    {compile_option::kUtf, PCRE2_UTF},
};

// kNoUtfCheck has no row: the package checks the subject itself (below)
// and always tells the library not to.
constexpr OptionName<std::uint32_t> kExecNames[] = {
    {exec_option::kAnchored, PCRE2_ANCHORED},
    {exec_option::kNotBol, PCRE2_NOTBOL},
    {exec_option::kNotEol, PCRE2_NOTEOL},
    {exec_option::kNotEmpty, PCRE2_NOTEMPTY},
    {exec_option::kNotEmptyAtStart, PCRE2_NOTEMPTY_ATSTART},
};

constexpr auto kExecMap = make_exec_map(kExecNames);

// The JIT's stack starts small and grows on demand up to kJitStackMax, one
// per thread, made at its first JIT match, as under PCRE.
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 16 * 1024 * 1024;

// The interpreter keeps its backtracking frames on the heap.  The match
// limit's default is PCRE's own, so that the same patterns give up; the
// heap limit's bounds the memory of one match (the library's default is
// 20 GB) and so, in practice, its depth.  All three are set at every call
// from the thread's limits (pattern/budget.h), so that a library built
// with other defaults answers the same.

// Pairs of the match data kept per thread; a caller asking for more grows
// it once.
constexpr std::uint32_t kDefaultPairs = 512;

// What matching needs of the calling thread, kept from call to call: match
// data, so that matching allocates nothing per call; a match context with
// the limits; and the JIT's stack, made at the thread's first JIT match and
// assigned to the context directly, so that the JIT asks no callback for
// it at every match.  Plain data, so that reading it costs one load: a
// thread_local with a destructor would take a guard and two lookups of the
// dynamic linker at every use.  The initial-exec model reads it at a fixed
// offset from the thread pointer; it is a few words, well inside the
// static TLS glibc keeps for libraries loaded later.
struct ThreadState {
  pcre2_match_data* data;
  std::uint32_t pairs;
  // The match data's offsets and their number, asked of the library once
  // when it is made: they stay where they are for its whole life.
  const PCRE2_SIZE* vector;
  std::uint32_t vector_pairs;
  pcre2_match_context* context;
  pcre2_jit_stack* stack;
  bool stack_tried;
  // The limits last set in the context, which only this file sets: a call
  // sets again only those that changed.  `limits_set` false: none yet.
  bool limits_set;
  std::uint32_t match_limit;
  std::uint32_t depth_limit;
  std::uint32_t heap_limit;
};

__attribute__((tls_model("initial-exec"))) thread_local ThreadState thread_state_data{};

// Frees the thread's state when the thread ends.
void release_thread_state() {
  ThreadState& state = thread_state_data;
  if (state.data != nullptr) pcre2_match_data_free(state.data);
  if (state.context != nullptr) pcre2_match_context_free(state.context);
  if (state.stack != nullptr) pcre2_jit_stack_free(state.stack);
  state = ThreadState{};
}

ThreadState& thread_state() { return thread_state_data; }

// The thread's match data made anew with room for `pairs` pairs; null
// when no memory is left.  Apart from match_data_of, so that the usual
// path is two tests.
[[gnu::noinline]] pcre2_match_data* new_match_data(ThreadState& state, std::uint32_t pairs) {
  release_at_thread_exit(release_thread_state);
  pcre2_match_data* grown = pcre2_match_data_create(pairs, nullptr);
  if (grown == nullptr) return nullptr;
  if (state.data != nullptr) pcre2_match_data_free(state.data);
  state.data = grown;
  state.pairs = pairs;
  state.vector = pcre2_get_ovector_pointer(grown);
  state.vector_pairs = pcre2_get_ovector_count(grown);
  return grown;
}

// The thread's match data with room for at least `pairs` pairs; null when
// no memory is left.
pcre2_match_data* match_data_of(ThreadState& state, std::uint32_t pairs) {
  if (pairs < kDefaultPairs) pairs = kDefaultPairs;
  if (state.data == nullptr || state.pairs < pairs) return new_match_data(state, pairs);
  return state.data;
}

// Sets the context's limits and records them.
[[gnu::noinline]] void apply_limits(ThreadState& state, std::uint32_t match_limit, std::uint32_t depth,
                                    std::uint32_t heap) {
  pcre2_set_match_limit(state.context, match_limit);
  pcre2_set_depth_limit(state.context, depth);
  pcre2_set_heap_limit(state.context, heap);
  state.match_limit = match_limit;
  state.depth_limit = depth;
  state.heap_limit = heap;
  state.limits_set = true;
}

// The context's limits: the match limit `match_limit`, the depth and heap
// limits the thread's (pattern/budget.h).
void set_limits(ThreadState& state, std::uint32_t match_limit) {
  const DepthAndHeap thread = depth_and_heap();
  if (!state.limits_set || state.match_limit != match_limit || state.depth_limit != thread.depth ||
      state.heap_limit != thread.heap) {
    apply_limits(state, match_limit, thread.depth, thread.heap);
  }
}

// The match limit alone, between the attempts of one session, the depth
// and heap limits having been set when it began.
void set_match_limit(ThreadState& state, std::uint32_t match_limit) {
  if (state.limits_set && state.match_limit == match_limit) return;
  set_limits(state, match_limit);
}

// The thread's match context made, or the JIT stack assigned to it when
// `jit`; null when no memory is left.  Without a stack of its own the JIT
// uses 32 KiB of machine stack.
[[gnu::noinline]] pcre2_match_context* make_context(ThreadState& state, bool jit) {
  if (state.context == nullptr) {
    release_at_thread_exit(release_thread_state);
    state.context = pcre2_match_context_create(nullptr);
    if (state.context == nullptr) return nullptr;
  }
  if (jit && !state.stack_tried) {
    state.stack_tried = true;
    state.stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    if (state.stack != nullptr) pcre2_jit_stack_assign(state.context, nullptr, state.stack);
  }
  return state.context;
}

// The thread's match context, with the JIT stack when `jit`.
pcre2_match_context* context_of(ThreadState& state, bool jit) {
  if (state.context == nullptr || (jit && !state.stack_tried)) return make_context(state, jit);
  return state.context;
}

MatchStatus error_status(int rc) {
  if (rc == PCRE2_ERROR_MATCHLIMIT) return MatchStatus::kMatchLimit;
  if (rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    return MatchStatus::kDepthLimit;
  }
  if ((rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21) || rc == PCRE2_ERROR_BADUTFOFFSET) {
    return MatchStatus::kBadUtf;
  }
  if (rc == PCRE2_ERROR_NOMEMORY) return MatchStatus::kNoMemory;
  return MatchStatus::kError;
}

// No match, the usual failure, is told without a call.
MatchStatus status_of(int rc) { return rc == PCRE2_ERROR_NOMATCH ? MatchStatus::kNoMatch : error_status(rc); }

std::uint32_t info_number(const pcre2_code* code, std::uint32_t what) {
  std::uint32_t value = 0;
  pcre2_pattern_info(code, what, &value);
  return value;
}

}  // namespace

const char* name() noexcept { return "pcre2"; }
faults::Library library() noexcept { return faults::kPcre2; }

bool jit_available() noexcept {
  static const bool available = [] {
    std::uint32_t jit = 0;
    return pcre2_config(PCRE2_CONFIG_JIT, &jit) >= 0 && jit != 0;
  }();
  return available;
}

const char* library_version() noexcept {
  // The text is short ("10.42 2022-12-11"); the library says how long.
  thread_local char text[128];
  int needed = pcre2_config(PCRE2_CONFIG_VERSION, nullptr);
  if (needed <= 0 || static_cast<std::size_t>(needed) > sizeof text) return "";
  pcre2_config(PCRE2_CONFIG_VERSION, text);
  return text;
}

namespace {

// compile, with `extra` library bits (PCRE2_MATCH_INVALID_UTF for a twin).
Code* compile_with(std::string_view text, unsigned options, const unsigned char* tables,
                   const faults::Preparation& preparation, bool start_bound, const PatternReading& reading,
                   std::uint32_t extra, std::string& message,
                   std::size_t& error_offset) noexcept {
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (context == nullptr) {
    message.clear();
    return nullptr;
  }
  if (tables != nullptr) pcre2_set_character_tables(context, tables);
#ifdef PCRE2_EXTRA_ALLOW_LOOKAROUND_BSK
  // \K inside a lookaround, which PCRE allowed and PCRE2 10.38 began to
  // refuse by default.
  pcre2_set_compile_extra_options(context, PCRE2_EXTRA_ALLOW_LOOKAROUND_BSK);
#endif
  std::uint32_t compile_options = map_options(kCompileNames, options) | extra;
  if (!preparation.start_optimize) compile_options |= PCRE2_NO_START_OPTIMIZE;
  if (!preparation.auto_possess) compile_options |= PCRE2_NO_AUTO_POSSESS;
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), compile_options,
                                   &error, &offset, context);
  pcre2_compile_context_free(context);
  if (code == nullptr) {
    try {
      PCRE2_UCHAR buffer[256];
      message = pcre2_get_error_message(error, buffer, sizeof buffer) >= 0
                    ? reinterpret_cast<const char*>(buffer)
                    : "compilation failed";
    } catch (...) {
      message.clear();
    }
    error_offset = offset;
    return nullptr;
  }
  // A pattern the JIT cannot take (or a library without JIT), or one the
  // preparation keeps from it, is matched by the interpreter.
  bool jit = preparation.jit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  if (jit) {
    std::size_t size = 0;
    jit = pcre2_pattern_info(code, PCRE2_INFO_JITSIZE, &size) == 0 && size > 0;
  }
  std::uint32_t newline = info_number(code, PCRE2_INFO_NEWLINE);
  std::uint32_t all_options = info_number(code, PCRE2_INFO_ALLOPTIONS);
  bool crlf = newline == PCRE2_NEWLINE_CRLF || newline == PCRE2_NEWLINE_ANY || newline == PCRE2_NEWLINE_ANYCRLF;
  CodeFacts facts;
  facts.jit = jit;
  facts.utf = (all_options & PCRE2_UTF) != 0;
  facts.crlf = crlf;
  facts.anchored = (all_options & PCRE2_ANCHORED) != 0;
  facts.by_start = may_step_by_start(facts.anchored, start_bound);
  set_reading_facts(facts, reading, false);
  facts.skip_lf = crlf && info_number(code, PCRE2_INFO_HASCRORLF) == 0;
  facts.captures = info_number(code, PCRE2_INFO_CAPTURECOUNT);
  std::uint32_t own_limit = 0;
  if (pcre2_pattern_info(code, PCRE2_INFO_MATCHLIMIT, &own_limit) == 0) facts.own_match_limit = own_limit;
  auto* object = new (std::nothrow) Code;
  char* source = nullptr;
  bool keep_source = facts.utf && extra == 0 && matches_invalid_utf();
  if (keep_source && object != nullptr) {
    source = new (std::nothrow) char[text.size() + 1];
    if (source == nullptr) {
      delete object;
      object = nullptr;
    }
  }
  if (object == nullptr) {
    pcre2_code_free(code);
    message.clear();
    return nullptr;
  }
  if (source != nullptr) std::memcpy(source, text.data(), text.size());
  object->facts = facts;
  object->code = code;
  object->jit[0] = false;
  object->jit[1] = jit;
  object->interpreter_bits[0] = PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT;
  object->interpreter_bits[1] = PCRE2_NO_UTF_CHECK;
  object->source = source;
  object->source_length = text.size();
  object->options = options;
  object->tables = tables;
  object->preparation = preparation;
  object->start_bound = start_bound;
  object->reading = reading;
  object->twin.store(nullptr, std::memory_order_relaxed);
  return object;
}

}  // namespace

Code* compile(std::string_view text, unsigned options, const unsigned char* tables,
              const faults::Preparation& preparation, bool start_bound, const PatternReading& reading,
              std::string& message, std::size_t& error_offset) noexcept {
  return compile_with(text, options, tables, preparation, start_bound, reading, 0, message, error_offset);
}

bool matches_invalid_utf() noexcept {
#ifdef PCRE2_MATCH_INVALID_UTF
  return true;
#else
  return false;
#endif
}

const Code* invalid_utf_code(const Code* code) noexcept {
  Code* twin = code->twin.load(std::memory_order_acquire);
  if (twin != nullptr || code->source == nullptr) return twin;
#ifdef PCRE2_MATCH_INVALID_UTF
  std::string message;
  std::size_t offset = 0;
  Code* made = compile_with(std::string_view(code->source, code->source_length), code->options, code->tables,
                            code->preparation, code->start_bound, code->reading, PCRE2_MATCH_INVALID_UTF, message,
                            offset);
  if (made == nullptr) return nullptr;
  // Two threads may make one at once: the first stored is kept.
  if (!code->twin.compare_exchange_strong(twin, made, std::memory_order_acq_rel)) {
    release(made);
    return twin;
  }
  return made;
#else
  return nullptr;
#endif
}


void release(Code* code) noexcept {
  if (code == nullptr) return;
  release(code->twin.load(std::memory_order_acquire));
  pcre2_code_free(code->code);
  delete[] code->source;
  delete code;
}

bool has_match_data(const Code* code) noexcept { return code->facts.jit; }

namespace {

// One attempt with the thread's match data, which has room for every pair
// of offset_room(pair_capacity, captures), and its context; `jit` whether
// the attempt may take the JIT's entry.
[[gnu::always_inline]] inline MatchOutcome attempt(const Code* code, bool use_match_data, bool jit,
                                                   const char* subject, std::size_t length, std::size_t start,
                                                   unsigned options, std::size_t* offsets,
                                                   std::size_t pair_capacity, std::uint32_t match_limit) {
  ThreadState& state = thread_state_data;
  // PCRE2 checks only the part of the subject a match could look at; PCRE
  // checked all of it, and an invalid subject gives no match whatever the
  // start.  The package checks as PCRE did and then tells PCRE2 not to.
  if (code->facts.utf && (options & exec_option::kNoUtfCheck) == 0) {
    if (!valid_utf8(subject, length)) {
      // The library's own check from the subject's start tells which error
      // and where: it reads to the end.
      int rc = pcre2_match(code->code, reinterpret_cast<PCRE2_SPTR>(subject), length, 0, PCRE2_NO_JIT, state.data,
                           state.context);
      if (rc > PCRE2_ERROR_UTF8_ERR1 || rc < PCRE2_ERROR_UTF8_ERR21) {
        record_failure(PCRE2_ERROR_UTF8_ERR1);
      } else {
        record_failure(rc, pcre2_get_startchar(state.data) + 1);
      }
      return {MatchStatus::kBadUtf, 0};
    }
    if (!starts_character(subject, length, start)) {
      record_failure(PCRE2_ERROR_BADUTFOFFSET);
      return {MatchStatus::kBadUtf, 0};
    }
  }
  // Read again at every attempt: another session of this thread may have
  // replaced the match data by a larger one since (it never shrinks).
  pcre2_match_data* data = state.data;
  std::uint32_t bits = kExecMap.bits[options & exec_option::kAll];
  auto text = reinterpret_cast<PCRE2_SPTR>(subject);
  set_match_limit(state, match_limit);
  int rc;
  if (jit && (bits & PCRE2_ANCHORED) == 0 && !code->reading.empty_setting) {
    // The JIT's own entry: no option checks, and no UTF check, which the
    // package has made.  It skips (*NOTEMPTY) and (*NOTEMPTY_ATSTART),
    // which only pcre2_match turns into options.
    rc = pcre2_jit_match(code->code, text, length, start, bits, data, state.context);
  } else {
    rc = pcre2_match(code->code, text, length, start, bits | code->interpreter_bits[use_match_data], data,
                     state.context);
  }
  if (rc < 0) {
    if (rc != PCRE2_ERROR_NOMATCH) record_failure(rc);
    return {status_of(rc), 0};
  }
  // The match data may hold more pairs than asked for: report only those.
  const PCRE2_SIZE* vector = state.vector;
  std::size_t pairs =
      reported_pairs(vector, rc == 0 ? state.vector_pairs : static_cast<std::size_t>(rc), pair_capacity);
  std::memcpy(offsets, vector, 2 * pairs * sizeof(std::size_t));
  return {MatchStatus::kMatch, pairs};
}

// The thread's context (with the JIT stack when `jit`) and match data with
// room for `pair_capacity` pairs and every group of `code`, and the
// limits set, the match limit to `match_limit`: false when no memory is
// left for them.
[[gnu::always_inline]] inline bool prepare(ThreadState& state, const Code* code, bool jit, std::size_t pair_capacity,
                                           std::uint32_t match_limit) {
  pcre2_match_context* context = context_of(state, jit);
  // Room for every group of the pattern as well, so that the count is
  // always the library's (above) and a full vector the package's reading.
  std::size_t room = offset_room(pair_capacity, code->facts.captures);
  if (room > UINT16_MAX) room = UINT16_MAX;
  pcre2_match_data* data = match_data_of(state, static_cast<std::uint32_t>(room));
  if (context == nullptr || data == nullptr) return false;
  set_limits(state, match_limit);
  return true;
}

}  // namespace

Session begin_matching(const Code* code, bool use_match_data, std::size_t pair_capacity) noexcept {
  Session session;
  session.code = code;
  session.use_match_data = use_match_data;
  session.pair_capacity = pair_capacity > UINT16_MAX ? UINT16_MAX : pair_capacity;
  ThreadState& state = thread_state();
  bool jit = code->jit[use_match_data];
  if (prepare(state, code, jit, session.pair_capacity, limit(Limit::kMatch))) {
    session.context = state.context;
    session.storage = state.data;
  }
  if (jit) session.jit = state.stack;
  return session;
}

MatchOutcome match(Session& session, const char* subject, std::size_t length, std::size_t start,
                   unsigned options, std::size_t* offsets, std::uint32_t match_limit) noexcept {
  MatchStatus refusal = refusal_of(session, length, start);
  if (refusal != MatchStatus::kMatch) {
    record_failure(refusal == MatchStatus::kNoMemory ? PCRE2_ERROR_NOMEMORY : PCRE2_ERROR_BADOFFSET);
    return {refusal, 0};
  }
  return attempt(session.code, session.use_match_data, session.code->jit[session.use_match_data],
                 subject != nullptr ? subject : "", length, start, options, offsets, session.pair_capacity,
                 match_limit);
}

MatchOutcome match_alone(const Code* code, bool use_match_data, const Attempt& one,
                         std::uint32_t match_limit) noexcept {
  ThreadState& state = thread_state();
  std::size_t pair_capacity = one.pair_capacity > UINT16_MAX ? UINT16_MAX : one.pair_capacity;
  bool jit = code->jit[use_match_data];
  if (!prepare(state, code, jit, pair_capacity, match_limit)) {
    record_failure(PCRE2_ERROR_NOMEMORY);
    return {MatchStatus::kNoMemory, 0};
  }
  return attempt(code, use_match_data, jit, one.subject, one.length, one.start, one.options, one.offsets,
                 pair_capacity, match_limit);
}

MatchStatus count_plain_matches(Session& session, const char* subject, std::size_t length, std::size_t& offset,
                                unsigned options, unsigned long limit, unsigned long& count,
                                std::uint32_t match_limit) noexcept {
  const Code* code = session.code;
  std::uint32_t bits = kExecMap.bits[options & exec_option::kAll];
  // The package checks UTF-8 itself, at the first attempt of an iteration.
  if (!session.use_match_data || !code->facts.jit || code->reading.empty_setting || session.storage == nullptr ||
      (bits & PCRE2_ANCHORED) != 0 ||
      (code->facts.utf && (options & exec_option::kNoUtfCheck) == 0) ||
      length > static_cast<std::size_t>(INT_MAX) || offset > length) {
    return MatchStatus::kError;
  }
  ThreadState& state = thread_state_data;
  pcre2_match_data* data = state.data;
  auto* context = static_cast<pcre2_match_context*>(session.context);
  const PCRE2_SIZE* vector = state.vector;
  auto text = reinterpret_cast<PCRE2_SPTR>(subject);
  const pcre2_code* compiled = code->code;
  set_match_limit(state, match_limit);
  auto attempt = [&](std::size_t at, std::size_t& begin, std::size_t& end) {
    int rc = pcre2_jit_match(compiled, text, length, at, bits, data, context);
    if (rc < 0) {
      if (rc != PCRE2_ERROR_NOMATCH) record_failure(rc);
      return status_of(rc);
    }
    begin = vector[0];
    end = vector[1];
    return MatchStatus::kMatch;
  };
  return count_loop(attempt, offset, limit, count);
}

Failure last_failure(const char*& message, std::size_t& position) noexcept {
  const FailureRecord& record = failure_record();
  thread_local char text[256];
  int rc = record.rc;
  position = record.bad_utf;
  message = pcre2_get_error_message(rc, reinterpret_cast<PCRE2_UCHAR*>(text), sizeof text) >= 0 ? text : "";
  if (rc == PCRE2_ERROR_MATCHLIMIT) return Failure::kMatchLimit;
  if (rc == PCRE2_ERROR_DEPTHLIMIT) return Failure::kDepthLimit;
  if (rc == PCRE2_ERROR_HEAPLIMIT) return Failure::kHeapLimit;
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) return Failure::kJitStack;
  if (rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21) return Failure::kBadUtf8;
  if (rc == PCRE2_ERROR_BADUTFOFFSET || rc == PCRE2_ERROR_BADOFFSET) return Failure::kBadOffset;
  if (rc == PCRE2_ERROR_NOMEMORY) return Failure::kNoMemory;
  return Failure::kInternal;
}

NameTable name_table(const Code* code) noexcept {
  std::uint32_t count = info_number(code->code, PCRE2_INFO_NAMECOUNT);
  std::uint32_t entry_size = info_number(code->code, PCRE2_INFO_NAMEENTRYSIZE);
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(code->code, PCRE2_INFO_NAMETABLE, &table);
  if (count == 0 || entry_size <= 2 || table == nullptr) return {};
  return {table, count, entry_size};
}

const unsigned char* make_tables() noexcept { return pcre2_maketables(nullptr); }

void release_tables(const unsigned char* tables) noexcept { pcre2_maketables_free(nullptr, tables); }

}  // namespace pattern::backend
