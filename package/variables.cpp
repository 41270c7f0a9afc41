#include "package/variables.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "package/frame.h"

namespace package {
namespace {

// Digits of the largest unsigned long and then some.
constexpr std::size_t kNumberTextSize = 32;

// A set followed by a fetch of the same name into no room, for the reason
// ElementBatch gives: a compound variable set on its own (a handle into
// RE.i) counts in the wrong table too.
ULONG pool_set(const char* name, std::size_t name_length, std::string_view value) {
  char no_room[1];
  SHVBLOCK fetch;
  fetch.shvnext = nullptr;
  fetch.shvname.strptr = const_cast<char*>(name);
  fetch.shvname.strlength = name_length;
  fetch.shvvalue.strptr = no_room;
  fetch.shvvalue.strlength = 0;
  fetch.shvnamelen = name_length;
  fetch.shvvaluelen = 0;
  fetch.shvcode = RXSHV_SYFET;
  fetch.shvret = 0;
  SHVBLOCK block;
  block.shvnext = &fetch;
  block.shvname.strptr = const_cast<char*>(name);
  block.shvname.strlength = name_length;
  block.shvvalue.strptr = const_cast<char*>(value.data());
  block.shvvalue.strlength = value.size();
  block.shvnamelen = 0;  // a buffer size for fetches; sets do not read it
  block.shvvaluelen = value.size();
  block.shvcode = RXSHV_SYSET;
  block.shvret = 0;
  return RexxVariablePool(&block);
}

// A set request's answer as the caller reports it.  Outside an interpreter
// (RXSHV_NOAVL, whose bits include RXSHV_MEMFL) there is nothing to set and
// nothing to report.
Code set_answer(ULONG answer) {
  if (answer == RXSHV_NOAVL) return Code::kOk;
  if ((answer & RXSHV_MEMFL) != 0) return Code::kFailed;
  if ((answer & RXSHV_BADN) != 0) return Code::kBadElementName;
  return Code::kOk;
}

// Keeps the worse of a batch's failure and a new answer.
void note_failure(ElementBatch& batch, Code code) {
  if (code != Code::kOk && batch.failure != Code::kFailed) batch.failure = code;
}

// "00" to "99": element names and values are written two digits at a time.
struct DigitPairs {
  char text[200];
};
constexpr DigitPairs make_digit_pairs() {
  DigitPairs pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs.text[2 * i] = static_cast<char>('0' + i / 10);
    pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr DigitPairs kDigitPairs = make_digit_pairs();

// Digits of `value`: four compares at most below 10,000, which every
// position in a line and every element index of one match are.
[[gnu::always_inline]] inline std::size_t decimal_length(unsigned long value) {
  std::size_t length = 0;
  for (;;) {
    if (value < 10) return length + 1;
    if (value < 100) return length + 2;
    if (value < 1000) return length + 3;
    if (value < 10000) return length + 4;
    value /= 10000;
    length += 4;
  }
}

// Writes `value` in decimal from `at` on; returns where the digits end.
// Inline: each element writes two numbers.
[[gnu::always_inline]] inline char* decimal_at(char* at, unsigned long value) {
  char* end = at + decimal_length(value);
  char* digits = end;
  while (value >= 100) {
    digits -= 2;
    std::memcpy(digits, kDigitPairs.text + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    std::memcpy(digits - 2, kDigitPairs.text + 2 * value, 2);
  } else {
    digits[-1] = static_cast<char>('0' + value);
  }
  return end;
}

// Fetches, `fetch_count[i]` times each, the elements of the set blocks
// that the interpreter answered were new; their answers are not wanted.
// An element set again, the common case of a stem reused call after call,
// gets none: its set added no collision to count.
void follow_new_elements(ElementBatch& batch) {
  std::size_t filled = 0;
  for (std::size_t i = 0; i < batch.blocks_used; ++i) {
    if (batch.fetch_count[i] == 0 || (batch.blocks[i].shvret & RXSHV_NEWV) == 0) continue;
    for (std::size_t f = 0; f < batch.fetch_count[i]; ++f) {
      if (filled == kFetchBlocks) {
        batch.fetches[filled - 1].shvnext = nullptr;
        RexxVariablePool(batch.fetches);
        filled = 0;
      }
      SHVBLOCK& fetch = batch.fetches[filled++];
      fetch.shvnext = &fetch + 1;
      fetch.shvname = batch.blocks[i].shvname;
      fetch.shvnamelen = batch.blocks[i].shvname.strlength;
      fetch.shvvalue.strptr = batch.no_room;
      fetch.shvvalue.strlength = 0;
      fetch.shvvaluelen = 0;
      fetch.shvcode = RXSHV_SYFET;
      fetch.shvret = 0;
    }
  }
  if (filled == 0) return;
  batch.fetches[filled - 1].shvnext = nullptr;
  RexxVariablePool(batch.fetches);
}

void flush(ElementBatch& batch) {
  if (batch.count == 0) return;
  // Each block was filled pointing at the next.
  batch.blocks[batch.blocks_used - 1].shvnext = nullptr;
  // The answer of a chained request is every block's answer ORed; the
  // fetches in it add only RXSHV_TRUNC, which no setter reports.
  ULONG answer = RexxVariablePool(batch.blocks);
  note_failure(batch, set_answer(answer));
  if ((answer & RXSHV_NEWV) != 0 && answer != RXSHV_NOAVL) follow_new_elements(batch);
  batch.count = 0;
  batch.blocks_used = 0;
  batch.used = 0;
}

// Makes room for a name of the prefix and `room` more bytes (its NUL, its
// value and the fixed-size copy's excess included), writes the prefix at
// the batch's text and gives where the rest of the name goes.
[[gnu::always_inline]] inline char* begin_name(ElementBatch& batch, std::size_t room) {
  if (batch.count == kBatchElements || batch.blocks_used + 1 + kMaxFetches > kBatchBlocks ||
      batch.used + batch.prefix_length + room > kBatchText) {
    flush(batch);
  }
  char* name = batch.text + batch.used;
  // The prefix has kPrefixPad readable bytes beyond it, and the text as
  // much room: a short prefix is copied by a fixed-size copy the compiler
  // writes inline, its excess overwritten by the rest of the name.
  if (batch.prefix_length <= kPrefixPad) {
    std::memcpy(name, batch.prefix, kPrefixPad);
  } else {
    std::memcpy(name, batch.prefix, batch.prefix_length);
  }
  return name + batch.prefix_length;
}

// Ends the name begun at `name` at `end` with a NUL, and fills the set
// block but for its value.  The element gets `fetches` fetches at once
// behind its set, and `deferred` more once the sets are answered if it
// was new.  A named tail, whose bucket the next sets may well share, always
// gets its fetches at once.
[[gnu::always_inline]] inline SHVBLOCK* end_name(ElementBatch& batch, char* name, char* end, std::size_t deferred,
                                                 std::size_t fetches) {
  *end = '\0';
  std::size_t name_length = static_cast<std::size_t>(end - name);
  batch.used += name_length + 1;
  ++batch.count;
  batch.fetch_count[batch.blocks_used] = static_cast<unsigned char>(deferred);
  SHVBLOCK* block = &batch.blocks[batch.blocks_used++];
  block->shvnext = block + 1;
  block->shvname.strptr = name;
  block->shvname.strlength = name_length;
  block->shvnamelen = 0;
  block->shvcode = RXSHV_SYSET;
  block->shvret = 0;
  for (std::size_t f = 0; f < fetches; ++f) {
    batch.fetch_count[batch.blocks_used] = 0;
    SHVBLOCK& fetch = batch.blocks[batch.blocks_used++];
    fetch.shvnext = &fetch + 1;
    fetch.shvname = block->shvname;
    fetch.shvnamelen = name_length;
    fetch.shvvalue.strptr = batch.no_room;
    fetch.shvvalue.strlength = 0;
    fetch.shvvaluelen = 0;
    fetch.shvcode = RXSHV_SYFET;
    fetch.shvret = 0;
  }
  return block;
}

// The name stem.index and its blocks, with room made for a number value.
[[gnu::always_inline]] inline SHVBLOCK* next_block(ElementBatch& batch, unsigned long index) {
  char* at = begin_name(batch, batch.entry_room);
  char* name = at - batch.prefix_length;
  if (batch.dropped) return end_name(batch, name, decimal_at(at, index), 0, kIndexFetches);
  return end_name(batch, name, decimal_at(at, index), kIndexFetches, 0);
}

}  // namespace

bool names_readable_stem(std::string_view stem) noexcept {
  if (stem.empty()) return true;  // refused earlier ("3"), or a batch's placeholder
  char first = stem.front();
  return first != '.' && !(first >= '0' && first <= '9');
}

void start_batch(ElementBatch& batch, std::string_view stem, Stem state) noexcept {
  batch.dropped = state == Stem::kDropped;
  batch.count = 0;
  batch.blocks_used = 0;
  batch.used = 0;
  batch.failure = Code::kOk;
  continue_batch(batch, stem);
}

void continue_batch(ElementBatch& batch, std::string_view stem) noexcept {
  if (stem.size() > kMaxBatchStem || !names_readable_stem(stem)) {
    // Never from a matching function, whose stem names are cut shorter.
    batch.prefix_length = 0;
    note_failure(batch, Code::kBadElementName);
    return;
  }
  if (!stem.empty()) std::memcpy(batch.prefix, stem.data(), stem.size());
  batch.prefix[stem.size()] = '.';
  batch.prefix_length = stem.size() + 1;
  // Beyond the prefix: the index, its NUL, a number value and the
  // fixed-size copy's excess.
  batch.entry_room = 2 * kNumberTextSize + 2 + kPrefixPad;
}

void add_element(ElementBatch& batch, unsigned long index, std::string_view value) noexcept {
  if (batch.prefix_length == 0) return;
  SHVBLOCK* block = next_block(batch, index);
  block->shvvalue.strptr = const_cast<char*>(value.data());
  block->shvvalue.strlength = value.size();
  block->shvvaluelen = value.size();
}

void add_tail_element(ElementBatch& batch, std::string_view tail, std::string_view value,
                      std::size_t alike) noexcept {
  if (batch.prefix_length == 0) return;
  if (tail.size() > kMaxTail) {
    note_failure(batch, Code::kBadElementName);
    return;
  }
  char* at = begin_name(batch, tail.size() + 1 + kPrefixPad);
  char* name = at - batch.prefix_length;
  if (!tail.empty()) std::memcpy(at, tail.data(), tail.size());
  std::size_t fetches = std::min(kIndexFetches + alike / kAlikePerFetch, kMaxFetches);
  SHVBLOCK* block = end_name(batch, name, at + tail.size(), 0, fetches);
  block->shvvalue.strptr = const_cast<char*>(value.data());
  block->shvvalue.strlength = value.size();
  block->shvvaluelen = value.size();
}

void add_element_number(ElementBatch& batch, unsigned long index, unsigned long value) noexcept {
  if (batch.prefix_length == 0) return;
  SHVBLOCK* block = next_block(batch, index);
  char* text = batch.text + batch.used;
  std::size_t length = static_cast<std::size_t>(decimal_at(text, value) - text);
  batch.used += length;
  block->shvvalue.strptr = text;
  block->shvvalue.strlength = length;
  block->shvvaluelen = length;
}

void add_positions(ElementBatch& batch, unsigned long first_index, const std::size_t* offsets,
                   std::size_t count) noexcept {
  if (batch.prefix_length == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    SHVBLOCK* block = next_block(batch, first_index + i);
    char* text = batch.text + batch.used;
    std::size_t offset = offsets[i];
    std::size_t length =
        static_cast<std::size_t>(decimal_at(text, offset == pattern::kUnset ? 0 : offset + 1) - text);
    batch.used += length;
    block->shvvalue.strptr = text;
    block->shvvalue.strlength = length;
    block->shvvaluelen = length;
  }
}

Code finish_batch(ElementBatch& batch) noexcept {
  flush(batch);
  return batch.failure;
}

namespace {

// PCREExec's elements, set call after call into one stem: the names
// STEM.0 .. STEM.n and their request blocks are written once per thread
// and stem, and a call writes only the values and the chain.  Longer stem
// names and more values go through a batch.  Heap memory a pointer at a
// fixed offset from the thread pointer leads to (see the backends' thread
// state), made at the thread's first PCREExec and freed when it ends.
constexpr std::size_t kKeptStem = 40;
constexpr std::size_t kKeptElements = 1 + 2 * 32;  // stem.0 and 32 pairs
constexpr std::size_t kKeptNameRoom = kKeptStem + 8;  // the stem, a full stop, three digits, NUL
constexpr std::size_t kKeptValueRoom = 24;            // the digits of any offset

struct KeptPositions {
  std::size_t stem_length;  // of the stem the names are written for; 0: none yet
  char stem[kKeptStem];
  char names[kKeptElements][kKeptNameRoom];
  std::size_t name_lengths[kKeptElements];
  char values[kKeptElements][kKeptValueRoom];
  SHVBLOCK blocks[kKeptElements];
  SHVBLOCK fetches[kKeptElements];  // one behind each set that made a new element
  char no_room[1];  // where every fetch's value goes: nowhere
};

struct PackageThread {
  KeptPositions* positions;
  bool cleaner_made;
};

__attribute__((tls_model("initial-exec"))) thread_local PackageThread package_thread{};

struct PackageThreadCleaner {
  ~PackageThreadCleaner() {
    delete package_thread.positions;
    package_thread.positions = nullptr;
  }
};

// The thread's kept names for `stem`, written now when they are not yet;
// null when none can be had (no memory, or a stem too long to keep).
KeptPositions* kept_positions(std::string_view stem) {
  PackageThread& thread = package_thread;
  KeptPositions* kept = thread.positions;
  if (kept != nullptr && kept->stem_length == stem.size()) {
    // A stem name is a few bytes: a loop costs less than a call of memcmp.
    std::size_t same = 0;
    while (same < stem.size() && kept->stem[same] == stem[same]) ++same;
    if (same == stem.size()) return kept;
  }
  if (stem.empty() || stem.size() > kKeptStem || !names_readable_stem(stem)) return nullptr;
  if (kept == nullptr) {
    if (!thread.cleaner_made) {
      thread.cleaner_made = true;
      thread_local PackageThreadCleaner cleaner;
      (void)cleaner;
    }
    kept = new (std::nothrow) KeptPositions;
    if (kept == nullptr) return nullptr;
    thread.positions = kept;
  }
  std::memcpy(kept->stem, stem.data(), stem.size());
  kept->stem_length = stem.size();
  for (std::size_t i = 0; i < kKeptElements; ++i) {
    char* name = kept->names[i];
    std::memcpy(name, stem.data(), stem.size());
    name[stem.size()] = '.';
    char* end = decimal_at(name + stem.size() + 1, i);
    *end = '\0';
    kept->name_lengths[i] = static_cast<std::size_t>(end - name);
    SHVBLOCK& set = kept->blocks[i];
    set.shvname.strptr = name;
    set.shvname.strlength = kept->name_lengths[i];
    set.shvnamelen = 0;  // a buffer size for fetches; sets do not read it
    set.shvcode = RXSHV_SYSET;
  }
  return kept;
}

// A set request's name, code and value are the interpreter's to read and
// its answer (shvret) its only write, so the names stay as written once
// and a call writes the value, the answer's reset and the chain.  A fetch,
// into whose value the interpreter writes, is written whole each time.
[[gnu::always_inline]] inline void set_kept_value(KeptPositions& kept, std::size_t i, unsigned long value) {
  SHVBLOCK& block = kept.blocks[i];
  char* text = kept.values[i];
  block.shvvalue.strptr = text;
  auto length = static_cast<std::size_t>(decimal_at(text, value) - text);
  block.shvvalue.strlength = length;
  block.shvvaluelen = length;
  block.shvret = 0;
  block.shvnext = &block + 1;
}

// As a batch sets them, with the fetches behind the new elements.
Code set_kept_positions(KeptPositions& kept, const std::size_t* offsets, unsigned long count) {
  set_kept_value(kept, 0, count);
  for (unsigned long i = 0; i < count; ++i) {
    std::size_t offset = offsets[i];
    set_kept_value(kept, i + 1, offset == pattern::kUnset ? 0 : offset + 1);
  }
  kept.blocks[count].shvnext = nullptr;
  ULONG answer = RexxVariablePool(kept.blocks);
  if ((answer & RXSHV_NEWV) != 0 && answer != RXSHV_NOAVL) {
    SHVBLOCK* last = nullptr;
    for (unsigned long i = count + 1; i-- > 0;) {
      if ((kept.blocks[i].shvret & RXSHV_NEWV) == 0) continue;
      SHVBLOCK& fetch = kept.fetches[i];
      fetch.shvnext = last;
      fetch.shvname.strptr = kept.names[i];
      fetch.shvname.strlength = kept.name_lengths[i];
      fetch.shvnamelen = kept.name_lengths[i];
      fetch.shvvalue.strptr = kept.no_room;
      fetch.shvvalue.strlength = 0;
      fetch.shvvaluelen = 0;
      fetch.shvcode = RXSHV_SYFET;
      fetch.shvret = 0;
      last = &fetch;
    }
    if (last != nullptr) RexxVariablePool(last);
  }
  return set_answer(answer);
}

}  // namespace

Code set_positions(std::string_view stem, const std::size_t* offsets, unsigned long count) noexcept {
  if (count < kKeptElements) {
    if (KeptPositions* kept = kept_positions(stem)) return set_kept_positions(*kept, offsets, count);
  }
  ElementBatch batch;
  start_batch(batch, stem);
  add_element_number(batch, 0, count);
  add_positions(batch, 1, offsets, count);
  return finish_batch(batch);
}

void start_numbered(NumberedStem& names, std::string_view stem) noexcept {
  // Room behind the prefix for the digits of any number and a NUL.
  if (stem.size() + 1 + kNumberTextSize > sizeof names.text) {
    names.prefix_length = 0;
    return;
  }
  std::memcpy(names.text, stem.data(), stem.size());
  names.text[stem.size()] = '.';
  names.prefix_length = stem.size() + 1;
}

std::string_view numbered(NumberedStem& names, unsigned long number) noexcept {
  if (names.prefix_length == 0) return std::string_view(names.text, sizeof names.text);
  char* end = decimal_at(names.text + names.prefix_length, number);
  return std::string_view(names.text, static_cast<std::size_t>(end - names.text));
}

void drop_stem(std::string_view stem) noexcept {
  char name[kMaxStemName + 2];
  std::size_t length = stem.size() < kMaxStemName ? stem.size() : kMaxStemName;
  std::memcpy(name, stem.data(), length);
  name[length] = '.';
  name[length + 1] = '\0';
  SHVBLOCK block;
  block.shvnext = nullptr;
  block.shvname.strptr = name;
  block.shvname.strlength = length + 1;
  block.shvvalue.strptr = nullptr;
  block.shvvalue.strlength = 0;
  block.shvnamelen = 0;
  block.shvvaluelen = 0;
  block.shvcode = RXSHV_SYDRO;
  block.shvret = 0;
  RexxVariablePool(&block);
}

Code drop_on_failure(std::string_view stem, Code code) noexcept {
  if (code == Code::kFailed) drop_stem(stem);
  return code;
}

bool set_variable(std::string_view name, std::string_view value) noexcept {
  if (value.size() > kMaxStringLength) return false;
  return set_answer(pool_set(name.data(), name.size(), value)) != Code::kFailed;
}

bool set_named_variable(std::string_view name, std::string_view value) noexcept {
  if (value.size() > kMaxStringLength) return false;
  return set_answer(pool_set(name.data(), name.size(), value)) == Code::kOk;
}

namespace {

// One symbolic fetch into `value` as the caller prepared it: a buffer, or a
// null pointer for one the interpreter allocates.
Fetched pool_fetch(NumberedStem& names, unsigned long index, RXSTRING& value, std::size_t capacity) {
  if (names.prefix_length == 0) return Fetched::kBadName;
  std::string_view name = numbered(names, index);
  std::size_t length = name.size();
  names.text[length] = '\0';
  SHVBLOCK block;
  block.shvnext = nullptr;
  block.shvname.strptr = names.text;
  block.shvname.strlength = length;
  block.shvvalue = value;
  block.shvnamelen = length;
  block.shvvaluelen = capacity;
  block.shvcode = RXSHV_SYFET;
  block.shvret = 0;
  RexxVariablePool(&block);
  value = block.shvvalue;
  if ((block.shvret & RXSHV_BADN) != 0) return Fetched::kBadName;
  // An unset element is fetched as its own name; that value is not wanted.
  if ((block.shvret & RXSHV_NEWV) != 0) return Fetched::kUnset;
  if ((block.shvret & RXSHV_TRUNC) != 0) return Fetched::kTruncated;
  return Fetched::kValue;
}

}  // namespace

Fetched fetch_element(NumberedStem& names, unsigned long index, char* buffer, std::size_t capacity,
                      std::size_t& length) noexcept {
  RXSTRING value;
  value.strptr = buffer;
  value.strlength = capacity;
  Fetched fetched = pool_fetch(names, index, value, capacity);
  length = value.strptr == buffer && value.strlength <= capacity ? value.strlength : 0;
  return fetched;
}

Fetched fetch_element_allocated(NumberedStem& names, unsigned long index, RXSTRING& value) noexcept {
  value.strptr = nullptr;
  value.strlength = 0;
  Fetched fetched = pool_fetch(names, index, value, 0);
  if (fetched != Fetched::kValue && value.strptr != nullptr) {
    RexxFreeMemory(value.strptr);
    value.strptr = nullptr;
  }
  return fetched;
}

Code run_requests(std::vector<PoolRequest>& requests) {
  if (requests.empty()) return Code::kOk;
  char no_room[1];
  std::vector<SHVBLOCK> blocks(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    PoolRequest& request = requests[i];
    SHVBLOCK& block = blocks[i];
    block.shvnext = i + 1 < requests.size() ? &blocks[i + 1] : nullptr;
    block.shvname.strptr = request.name.data();
    block.shvname.strlength = request.name.size();
    block.shvnamelen = request.name.size();
    block.shvcode = request.fetch ? RXSHV_SYFET : RXSHV_SYSET;
    block.shvret = 0;
    // A fetch's value is memory the interpreter allocates.
    block.shvvalue.strptr = request.fetch ? nullptr : request.value.data();
    block.shvvalue.strlength = request.fetch ? 0 : request.value.size();
    block.shvvaluelen = block.shvvalue.strlength;
  }
  ULONG answer = RexxVariablePool(blocks.data());
  if (answer == RXSHV_NOAVL) return Code::kOk;
  Code failure = Code::kOk;
  std::vector<SHVBLOCK> follow;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SHVBLOCK& block = blocks[i];
    PoolRequest& request = requests[i];
    Code code = set_answer(block.shvret);
    if (code != Code::kOk && failure != Code::kFailed) failure = code;
    if (request.fetch) {
      request.unset = (block.shvret & (RXSHV_NEWV | RXSHV_BADN)) != 0;
      if (block.shvvalue.strptr != nullptr) {
        if (!request.unset) request.value.assign(block.shvvalue.strptr, block.shvvalue.strlength);
        RexxFreeMemory(block.shvvalue.strptr);
      }
    } else if ((block.shvret & RXSHV_NEWV) != 0) {
      SHVBLOCK fetch = block;
      fetch.shvcode = RXSHV_SYFET;
      fetch.shvvalue.strptr = no_room;
      fetch.shvvalue.strlength = 0;
      fetch.shvvaluelen = 0;
      fetch.shvret = 0;
      follow.push_back(fetch);
    }
  }
  for (std::size_t i = 0; i < follow.size(); ++i) follow[i].shvnext = i + 1 < follow.size() ? &follow[i + 1] : nullptr;
  if (!follow.empty()) RexxVariablePool(follow.data());
  return failure;
}

Code set_stem_element(std::string_view stem, unsigned long index, std::string_view value) noexcept {
  ElementBatch batch;
  start_batch(batch, stem);
  add_element(batch, index, value);
  return finish_batch(batch);
}

Code set_stem_number(std::string_view stem, unsigned long index, unsigned long value) noexcept {
  ElementBatch batch;
  start_batch(batch, stem);
  add_element_number(batch, index, value);
  return finish_batch(batch);
}

}  // namespace package
