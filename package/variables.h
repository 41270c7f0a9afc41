// Setting REXX variables of the calling program by symbolic name, so the
// interpreter's rules apply: names are upper-cased and compound tails are
// substituted (M.I sets M.3 when I is 3).
#pragma once

#include <string_view>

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

// Whether the elements of `stem` can be read back by a REXX program: its
// first character is neither a digit nor a full stop.  A name such as 1X,
// 9 or .X makes 1X.1 a constant symbol, which Regina's variable pool sets
// without complaint and no program can read; every element setter below
// refuses such a stem as the interpreter refuses an invalid name
// (Code::kBadElementName, "100"), so that all functions that write a stem
// answer alike.  Fetching is not refused: the interpreter's answer stands.
bool names_readable_stem(std::string_view stem) noexcept;

// Size of the buffer element names are built in: a stem name of up to
// kMaxStemName characters, with PCREExecAll's match number and full stop
// behind it (STEM.i), the full stop, the digits of any index and the NUL.
inline constexpr std::size_t kElementNameSize = 512;

// Sets the element `stem`.`index`.  The interpreter's answer as a result
// code: Code::kOk when set, Code::kBadElementName ("100") when it reports
// the name invalid (a name too long for the name buffer counts as invalid),
// Code::kFailed ("-2") when it had no memory for it.  Every element setter
// below answers so.
Code set_stem_element(std::string_view stem, unsigned long index, std::string_view value) noexcept;

// Same, with a decimal value.
Code set_stem_number(std::string_view stem, unsigned long index, unsigned long value) noexcept;

// The elements of one stem, set or fetched in a loop: the stem name and its
// full stop are copied once, and each element only writes its digits behind
// them.  A match sets up to 1025 elements, so this is most of the package's
// own work.
struct StemWriter {
  char name[kElementNameSize];
  std::size_t prefix_length;  // 0 when the stem name does not fit
};

void start_stem(StemWriter& writer, std::string_view stem) noexcept;
Code set_element(StemWriter& writer, unsigned long index, std::string_view value) noexcept;
Code set_element_number(StemWriter& writer, unsigned long index, unsigned long value) noexcept;

// The elements of one stem, set in chained requests: names and values are
// written into the batch, and every kBatchElements of them go to the
// interpreter in one RexxVariablePool call, which costs it less per element
// than a call each.  Number values are written into the batch; text values
// are borrowed and must stay valid until finish_batch.
inline constexpr std::size_t kBatchElements = 32;
inline constexpr std::size_t kBatchText = 8192;
// Longest stem name a batch takes (the element prefix of PCREExecAll
// included), and the bytes readable beyond its prefix.
inline constexpr std::size_t kMaxBatchStem = 300;
inline constexpr std::size_t kPrefixPad = 16;

struct ElementBatch {
  SHVBLOCK blocks[kBatchElements + 1];  // the last one only ever pointed at
  char text[kBatchText];
  char prefix[kMaxBatchStem + 1 + kPrefixPad];  // the stem and its full stop
  std::size_t prefix_length;  // 0 when the stem name was too long
  std::size_t entry_room;     // text an element may take at most
  std::size_t count;          // blocks filled
  std::size_t used;           // bytes of text filled
  // Code::kOk, or the worst answer so far: kBadElementName when the
  // interpreter refused a name or the stem name is too long, kFailed when
  // it had no memory for an element (which outweighs a refused name).
  Code failure;
};

void start_batch(ElementBatch& batch, std::string_view stem) noexcept;
// The elements added from here on belong to `stem` (borrowed until then).
void continue_batch(ElementBatch& batch, std::string_view stem) noexcept;
void add_element(ElementBatch& batch, unsigned long index, std::string_view value) noexcept;
void add_element_number(ElementBatch& batch, unsigned long index, unsigned long value) noexcept;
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

// What fetching an element found.
enum class Fetched {
  kValue,      // the whole value is in the buffer
  kTruncated,  // the value is longer than the buffer, which holds its start
  kUnset,      // the element has no value
  kBadName,    // the interpreter refused the name (or it did not fit)
};

// Fetches the element's value into `buffer`, at most `capacity` bytes, and
// tells in `length` how many it wrote.
Fetched fetch_element(StemWriter& writer, unsigned long index, char* buffer, std::size_t capacity,
                      std::size_t& length) noexcept;

// Fetches the element's whole value into memory the interpreter allocates
// (RexxAllocateMemory), which the caller frees with RexxFreeMemory.  On
// kValue `value.strptr` is that memory, or null when none could be had.
Fetched fetch_element_allocated(StemWriter& writer, unsigned long index, RXSTRING& value) noexcept;

// The stem name as matching functions use it: the first kMaxStemName
// characters, then one trailing full stop removed, so M and M. are alike.
std::string_view stem_name(std::string_view argument) noexcept;

}  // namespace package

namespace package {

// Sets the element `stem`.`tail`, where tail is a symbol such as a group
// name; the interpreter upper-cases it and substitutes it as it does the
// tail of any compound it is given by symbolic name.  Answers as
// set_stem_element; a name too long for the buffer counts as invalid.
Code set_tail_element(std::string_view stem, std::string_view tail, std::string_view value) noexcept;

}  // namespace package
