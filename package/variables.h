// Setting REXX variables of the calling program by symbolic name, so the
// interpreter's rules apply: names are upper-cased and compound tails are
// substituted (M.I sets M.3 when I is 3).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "package/codes.h"
#include "package/rexx.h"
#include "pattern/outcome.h"

namespace package {

// Longest stem name used; a longer one is cut, never refused.
inline constexpr std::size_t kMaxStemName = 250;

// Sets `name` to `value` (every byte of it).  False, with nothing set, for
// a value longer than the interpreter holds (kMaxStringLength) or when the
// interpreter reports it had no memory for it; an invalid name is the
// interpreter's to ignore, as is a call outside an interpreter.
bool set_variable(std::string_view name, std::string_view value) noexcept;
// The same, but false also for a name the interpreter refuses (a caller's
// variable that must exist afterwards, as PCRESubst's count).
bool set_named_variable(std::string_view name, std::string_view value) noexcept;

// Whether the elements of `stem` can be read back by a REXX program: its
// first character is neither a digit nor a full stop.  A name such as 1X,
// 9 or .X makes 1X.1 a constant symbol, which Regina's variable pool sets
// without complaint and no program can read; every element setter below
// refuses such a stem as the interpreter refuses an invalid name
// (Code::kBadElementName, "100"), so that all functions that write a stem
// answer alike.  Fetching is not refused: the interpreter's answer stands.
bool names_readable_stem(std::string_view stem) noexcept;

// The elements of one stem, set in chained requests: names and values are
// written into the batch, and every kBatchElements of them go to the
// interpreter in one RexxVariablePool call, which costs it less per element
// than a call each.  Number values are written into the batch; text values
// are borrowed and must stay valid until finish_batch.  Every element a
// function sets goes through a batch, the single ones included.
//
// Each set that made a new element is followed by fetches of the same name
// into no room, sent once the interpreter has answered the sets.  Regina (3.6 and 3.9.5 alike) counts a symbolic set's write in the
// caller's variable table but the collisions of its lookup in the stem's
// own tail table, so that table sees collisions and no traffic, and Regina
// 3.6's check (collisions above half the reads and writes) rebuilds the
// whole table again and again: setting n new elements cost n squared (4,000
// matches of 8 groups took 40 s).  A fetch finds the element just set first
// in its bucket, walks no collision, counts one read in the right table and
// copies nothing, so each covers two collisions of the set before it.
// Numbered tails collide little (Regina's hash reads the digits of a tail
// as one number across its full stops, so E.0.5 meets (10E).5): one fetch
// keeps their sets linear.  Named tails of one match collide with
// each other's neighbours (the hash adds a name's letters, so the names of
// match i land next to those of match i + 1), more the more names there
// are: a named tail gets one more fetch per kAlikePerFetch names of its
// pattern, up to kMaxFetches.  Past some 20 names whose
// letters sum alike Regina 3.6's own chains grow and setting is no longer
// linear, as it is not for a REXX loop setting the same names (1,000
// matches of 30 names: 18 s in REXX, 0.1-0.3 s here; 4,000 matches 1-8
// s).  Each fetch costs Regina some 0.2 microseconds; more than these make
// every call slower and cure no case.  The fetches ask nothing of any other
// host and change no value.
inline constexpr std::size_t kBatchElements = 32;
inline constexpr std::size_t kIndexFetches = 1;
inline constexpr std::size_t kAlikePerFetch = 4;
inline constexpr std::size_t kMaxFetches = 16;
inline constexpr std::size_t kFetchBlocks = 64;
inline constexpr std::size_t kBatchBlocks = 128;
inline constexpr std::size_t kBatchText = 8192;
// Longest stem name a batch takes (the element prefix of PCREExecAll
// included), and the bytes readable beyond its prefix.
inline constexpr std::size_t kMaxBatchStem = 300;
inline constexpr std::size_t kPrefixPad = 16;
// Longest tail add_tail_element takes: a group name (the libraries allow
// 32 characters) with room to spare.
inline constexpr std::size_t kMaxTail = 128;

// The names stem.1, stem.2 ... of the elements of one stem, built in one
// buffer: the stem and its full stop once, each number written behind
// them.  They name the element stems below a stem (the matches of
// PCREExecAll, the records of PCREGrep) as they are added to a batch, and
// the elements fetched in a loop (PCREGrep's records).  A stem too long for
// a batch gives a name continue_batch refuses and no fetch is made for.
struct NumberedStem {
  char text[kMaxBatchStem + 1];
  std::size_t prefix_length;  // 0 when the stem is too long
};

void start_numbered(NumberedStem& names, std::string_view stem) noexcept;
// Valid until the next call; a batch copies it.
std::string_view numbered(NumberedStem& names, unsigned long number) noexcept;

struct ElementBatch {
  SHVBLOCK blocks[kBatchBlocks];  // the sets, and the fetches behind named tails
  unsigned char fetch_count[kBatchBlocks];  // of each set, the fetches it gets if new
  SHVBLOCK fetches[kFetchBlocks];   // all pointing at no_room
  char text[kBatchText];
  char prefix[kMaxBatchStem + 1 + kPrefixPad];  // the stem and its full stop
  char no_room[1];
  std::size_t prefix_length;  // 0 when the stem name was too long
  std::size_t entry_room;     // text an element may take at most
  std::size_t count;          // elements filled
  std::size_t blocks_used;    // blocks filled
  bool dropped;               // the stem was dropped before the batch
  std::size_t used;           // bytes of text filled
  // Code::kOk, or the worst answer so far: kBadElementName when the
  // interpreter refused a name or the stem name is too long, kFailed when
  // it had no memory for an element (which outweighs a refused name).
  Code failure;
};

// Whether the stem was dropped just before the batch began: then every
// element is new, and each gets its fetches at once behind its set, which
// is where a fetch finds it first in its bucket.  A kept stem (PCREExec's,
// set call after call) sends its sets alone and fetches only the elements
// the interpreter answered were new, so that updating costs nothing more.
enum class Stem { kKept, kDropped };

void start_batch(ElementBatch& batch, std::string_view stem, Stem state = Stem::kKept) noexcept;
// The elements added from here on belong to `stem` (copied: the caller may
// change its text at once).
void continue_batch(ElementBatch& batch, std::string_view stem) noexcept;
void add_element(ElementBatch& batch, unsigned long index, std::string_view value) noexcept;
void add_element_number(ElementBatch& batch, unsigned long index, unsigned long value) noexcept;
// Adds stem.tail, where tail is a symbol such as a group name; the
// interpreter upper-cases it and substitutes it as it does the tail of any
// compound it is given by symbolic name.  `alike` is how many such tails
// each element stem gets (the names of a pattern), which sets the fetches
// that follow a new one.  A tail longer than kMaxTail is refused as an invalid name.
void add_tail_element(ElementBatch& batch, std::string_view tail, std::string_view value,
                      std::size_t alike) noexcept;
// Adds stem.first_index and on for `count` offsets: each the one-based
// position offset + 1, or 0 for pattern::kUnset.
void add_positions(ElementBatch& batch, unsigned long first_index, const std::size_t* offsets,
                   std::size_t count) noexcept;
// Hands the rest to the interpreter; gives the batch's failure.
Code finish_batch(ElementBatch& batch) noexcept;

// One match's positions as PCREExec sets them: stem.0 = `count` and
// stem.1 .. stem.count the one-based positions of `offsets` (0 for
// pattern::kUnset).  Gives the batch's failure.
Code set_positions(std::string_view stem, const std::size_t* offsets, unsigned long count) noexcept;

// Drops the stem `stem` (the name without its full stop, read as a REXX
// program's DROP reads it): every element and the default value go.
void drop_stem(std::string_view stem) noexcept;

// When `code` is Code::kFailed, the interpreter ran out of memory part-way
// through setting the stem's elements: the stem is dropped, so that "-2"
// never leaves a partial result (stem.0 set, elements behind it missing).
// Gives `code`.
Code drop_on_failure(std::string_view stem, Code code) noexcept;

// Whether replace_stem gives "-1" when it sets stem.0 = 0.
enum class NoneFound { kOk, kNoMatch };

// A stem replaced as a whole, as every function that writes many elements
// replaces its stem: dropped first, so that nothing of an earlier call stays
// and the interpreter's pool of the stem starts empty; then stem.0 = count
// and whatever `fill(batch)` adds, in one batch.  The batch's failure, or
// "-1" for a count of 0 when `none` says so; "-2" leaves the stem dropped.
template <typename Fill>
Code replace_stem(std::string_view stem, unsigned long count, NoneFound none, Fill&& fill) noexcept {
  drop_stem(stem);
  ElementBatch batch;
  start_batch(batch, stem, Stem::kDropped);
  add_element_number(batch, 0, count);
  fill(batch);
  Code stored = finish_batch(batch);
  if (stored == Code::kOk && count == 0 && none == NoneFound::kNoMatch) return Code::kNoMatch;
  return drop_on_failure(stem, stored);
}

// What fetching an element found.
enum class Fetched {
  kValue,      // the whole value is in the buffer
  kTruncated,  // the value is longer than the buffer, which holds its start
  kUnset,      // the element has no value
  kBadName,    // the interpreter refused the name (or it did not fit)
};

// Fetches the element's value into `buffer`, at most `capacity` bytes, and
// tells in `length` how many it wrote.
Fetched fetch_element(NumberedStem& names, unsigned long index, char* buffer, std::size_t capacity,
                      std::size_t& length) noexcept;

// Fetches the element's whole value into memory the interpreter allocates
// (RexxAllocateMemory), which the caller frees with RexxFreeMemory.  On
// kValue `value.strptr` is that memory, or null when none could be had.
Fetched fetch_element_allocated(NumberedStem& names, unsigned long index, RXSTRING& value) noexcept;

// Fetches and sets by symbolic name, for elements that a call reads
// before it sets them (PCRETally adds to what the stem holds): one chained
// call of the variable pool for all of them.  A fetch fills `value`
// (unset: `unset` true); a set that made a new element is followed by a
// fetch of it, for the reason ElementBatch gives.  The failure:
// kBadElementName for a refused name, kFailed when the interpreter had no
// memory (outweighing it).  Throws std::bad_alloc.
struct PoolRequest {
  std::string name;
  std::string value;
  bool fetch = false;
  bool unset = false;
};
Code run_requests(std::vector<PoolRequest>& requests);

// The stem name as matching functions use it: the first kMaxStemName
// characters, then one trailing full stop removed, so M and M. are alike.
inline std::string_view stem_name(std::string_view argument) noexcept {
  std::string_view name = argument.substr(0, kMaxStemName);
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return name;
}

}  // namespace package
