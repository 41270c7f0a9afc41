// PCREGrep and PCREGrepBlock: the records of a stem, or the lines of a
// block of text, that match, selected in one call.
//
// A REXX loop over records costs the interpreter's statement and call
// overhead per record, far more than a match; these take that loop into
// the package.  Every record is matched before any variable is set, so a
// library error part-way leaves everything as it was.  Records are not
// copied for matching: a block's lines are matched where they lie in the
// argument, and a stem's records where the one fetch of each put them,
// memory that is kept for setting the selected ones.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "package/grep.h"
#include "package/handler.h"
#include "package/texts.h"
#include "package/variables.h"
#include "pattern/budget.h"
#include "pattern/iterate.h"
#include "pattern/options.h"
#include "pattern/utf8.h"
#include "pattern/valid_runs.h"

namespace {

using package::Code;
using package::MatchArguments;

constexpr package::MatchLayout kStemLayout{0, 1, 2, 3, 4, true, 5, "vcfotN"};
constexpr package::MatchLayout kBlockLayout{0, 1, 2, 3, 4, true, 5, "vcfoptnrjN", package::FileSubject::kBlocks};
constexpr ULONG kRecordsArgument = 2;

// Tails of the elements below out.i, and below out.0 for a block.
constexpr unsigned long kNumberTail = 1;
constexpr unsigned long kTextTail = 2;
constexpr unsigned long kBlockPositionTail = 3;
constexpr unsigned long kPositionCountTail = 4;
constexpr unsigned long kLinesReadTail = 1;
constexpr unsigned long kNextPositionTail = 2;
constexpr unsigned long kJoinedTail = 3;
constexpr unsigned long kNulSeenTail = 4;
constexpr unsigned long kInvalidLineTail = 5;

// out.0.4 and out.0.5 where they do not apply: not set.
constexpr int kNoNulFlag = -1;

// "STEM.0": the stem, a full stop and 0.
constexpr std::size_t kPrefixSize = package::kMaxStemName + 4;

// Fetched records go into chunks of this size; a record longer than the
// room left (never less than kMinFetchRoom) is fetched a second time into
// memory of its own.
constexpr std::size_t kChunkSize = 1 << 20;
constexpr std::size_t kMinFetchRoom = 4096;

// A count in.0 longer than this is no count.
constexpr std::size_t kCountTextSize = 64;

enum class Positions { kNone, kFirst, kAll };

struct Letters {
  bool invert = false;
  bool count_only = false;
  bool hold_partial = false;
  bool texts = false;  // t: the texts of each selected record's first match
  bool nul_ends_line = false;  // n: a NUL byte ends a line as LF does
  bool keep_cr = false;        // r: a CR before LF stays in the line
  bool joined = false;         // j: the texts of all matches in out.0.3, no records
  bool named = false;          // N: out.i.NAME alone per record, no number, text or positions
  Positions positions = Positions::kNone;
};

// The letters beyond A b e g; read_match_arguments has accepted them all.
Letters read_letters(std::string_view text) {
  Letters letters;
  for (char c : text) {
    if (c == 'v') letters.invert = true;
    if (c == 'c') letters.count_only = true;
    if (c == 'p') letters.hold_partial = true;
    if (c == 't') letters.texts = true;
    if (c == 'f' && letters.positions == Positions::kNone) letters.positions = Positions::kFirst;
    if (c == 'o') letters.positions = Positions::kAll;
    if (c == 'n') letters.nul_ends_line = true;
    if (c == 'r') letters.keep_cr = true;
    if (c == 'j') letters.joined = true;
    if (c == 'N') letters.named = true;
  }
  // j sets no records, so N is nothing beside it; N sets no positions.
  if (letters.joined) letters.named = false;
  if (letters.named) letters.positions = Positions::kNone;
  if (letters.joined) letters.positions = Positions::kAll;
  return letters;
}

struct Selected {
  unsigned long number;
  const char* text;
  std::size_t length;
  std::size_t block_offset;    // zero-based, in the block
  std::size_t positions_from;  // index of its first value in Selection::positions
  std::size_t position_count;
  std::size_t texts_from;      // its first match's offsets in Selection::text_offsets
  std::size_t text_pairs;      // 0 without t
};

struct Selection {
  unsigned long count = 0;
  std::vector<Selected> records;         // empty when only counting
  std::vector<unsigned long> positions;  // one-based, start and end + 1 of each match
  std::vector<std::size_t> text_offsets; // with t: every pair of each record's first match
  std::string joined;                    // with j: each non-empty match's text and a LF
  // When set, each selected record goes to it at once and is not kept.
  package::LineVisitor visit = nullptr;
  void* visit_context = nullptr;
};

enum class Verdict { kMatch, kNoMatch, kError };

// Room for the offsets of every match attempt, kept for a whole call.
struct Offsets {
  std::size_t values[2 * pattern::kReportedPairs];
};

// Matches one record as a subject of its own, through the package's one
// iteration rule, with the call's cursor (its session fetched once).  With positions wanted, appends the start and end + 1 of
// its first match, or of all its matches.  Throws std::bad_alloc.
// With `text_offsets`, appends every pair of the first match and counts
// them in `text_pairs`.
Verdict match_record(pattern::MatchCursor& cursor, std::string_view record, Positions wanted,
                     std::vector<unsigned long>& positions, std::vector<std::size_t>* text_offsets,
                     std::size_t& text_pairs, const Offsets& offsets) {
  pattern::restart_matches(cursor, record.data(), record.size(), 0);
  std::size_t pairs = 0;
  pattern::Step step = pattern::next_match(cursor, pairs);
  if (step == pattern::Step::kError) return Verdict::kError;
  if (step == pattern::Step::kEnd) return Verdict::kNoMatch;
  if (text_offsets != nullptr) {
    text_offsets->insert(text_offsets->end(), offsets.values, offsets.values + 2 * pairs);
    text_pairs = pairs;
  }
  while (wanted != Positions::kNone && step == pattern::Step::kMatch) {
    positions.push_back(static_cast<unsigned long>(offsets.values[0]) + 1);
    positions.push_back(static_cast<unsigned long>(offsets.values[1]) + 1);
    if (wanted == Positions::kFirst) break;
    step = pattern::next_match(cursor, pairs);
  }
  return step == pattern::Step::kError ? Verdict::kError : Verdict::kMatch;
}

// Matches one record and keeps it when it is selected.  False on a library
// error.  Throws std::bad_alloc.
bool consider(pattern::MatchCursor& cursor, const Letters& letters, std::string_view record,
              unsigned long number, std::size_t block_offset, Selection& selection, const Offsets& offsets) {
  std::size_t from = selection.positions.size();
  Positions wanted = letters.invert || letters.count_only ? Positions::kNone : letters.positions;
  bool texts = (letters.texts || letters.named) && !letters.invert && !letters.count_only;
  std::size_t texts_from = selection.text_offsets.size();
  std::size_t text_pairs = 0;
  Verdict verdict = match_record(cursor, record, wanted, selection.positions,
                                 texts ? &selection.text_offsets : nullptr, text_pairs, offsets);
  if (verdict == Verdict::kError) return false;
  if ((verdict == Verdict::kMatch) == letters.invert) {
    selection.text_offsets.resize(texts_from);
    return true;
  }
  ++selection.count;
  if (letters.joined) {
    // The texts go out in one element; the positions are not kept.
    for (std::size_t j = from; j < selection.positions.size(); j += 2) {
      std::size_t start = selection.positions[j] - 1;
      std::size_t end = selection.positions[j + 1] - 1;
      if (end > start) {
        selection.joined.append(record.data() + start, end - start);
        selection.joined.push_back('\n');
      }
    }
    selection.positions.resize(from);
    return true;
  }
  if (selection.visit != nullptr) {
    selection.visit(selection.visit_context, {record, selection.text_offsets.data() + texts_from, text_pairs});
    selection.text_offsets.resize(texts_from);
    selection.positions.resize(from);
  } else if (!letters.count_only) {
    selection.records.push_back({number, record.data(), record.size(), block_offset, from,
                                 selection.positions.size() - from, texts_from, text_pairs});
  }
  return true;
}

bool limit_reached(const MatchArguments& args, const Selection& selection) {
  return args.limit != 0 && selection.count >= args.limit;
}

// Adds out.i.1 .. for every selected record.  With `layout` (letter t),
// also the texts of each record's first match below out.i as PCREMatch
// sets them below its stem.
void add_records(package::ElementBatch& batch, std::string_view out, const Selection& selection,
                 const Letters& letters, const package::TextLayout* layout, bool block) noexcept {
  package::NumberedStem names;
  package::start_numbered(names, out);
  unsigned long index = 0;
  for (const Selected& record : selection.records) {
    std::string_view element = package::numbered(names, ++index);
    if (letters.named) {
      // Only the fields the pattern names: one element each.
      if (record.text_pairs != 0) {
        package::add_named_texts(batch, element, *layout, record.text, selection.text_offsets.data() + record.texts_from,
                                 record.text_pairs);
      }
      continue;
    }
    package::continue_batch(batch, element);
    package::add_element_number(batch, kNumberTail, record.number);
    package::add_element(batch, kTextTail, std::string_view(record.text, record.length));
    if (block) package::add_element_number(batch, kBlockPositionTail, record.block_offset + 1);
    if (letters.positions != Positions::kNone) {
      package::add_element_number(batch, kPositionCountTail, record.position_count);
      for (std::size_t j = 0; j < record.position_count; ++j) {
        package::add_element_number(batch, kPositionCountTail + 1 + j, selection.positions[record.positions_from + j]);
      }
    }
    if (layout != nullptr && record.text_pairs != 0) {
      package::add_texts(batch, element, *layout, record.text, selection.text_offsets.data() + record.texts_from,
                         record.text_pairs);
    }
  }
}

// Replaces out with out.0 and the records of a stem: "0", "-1" when none
// was selected, "100" (a refused name) or "-2" (no memory, out dropped).
Code store_selection(std::string_view out, const Selection& selection, const Letters& letters,
                     const package::TextLayout* layout) noexcept {
  return package::replace_stem(out, selection.count, package::NoneFound::kNoMatch, [&](package::ElementBatch& batch) {
    add_records(batch, out, selection, letters, layout, false);
  });
}

// For a block, out.0.1 and out.0.2 too.
Code store_block(std::string_view out, const Selection& selection, const Letters& letters,
                 const package::TextLayout* layout, unsigned long lines, std::size_t next_offset,
                 int nul_seen = kNoNulFlag, int invalid_line = kNoNulFlag) noexcept {
  return package::replace_stem(out, selection.count, package::NoneFound::kNoMatch, [&](package::ElementBatch& batch) {
    char prefix[kPrefixSize];
    std::memcpy(prefix, out.data(), out.size());
    std::memcpy(prefix + out.size(), ".0", 2);
    package::continue_batch(batch, std::string_view(prefix, out.size() + 2));
    package::add_element_number(batch, kLinesReadTail, lines);
    package::add_element_number(batch, kNextPositionTail, next_offset + 1);
    if (nul_seen != kNoNulFlag) package::add_element_number(batch, kNulSeenTail, static_cast<unsigned long>(nul_seen));
    if (invalid_line != kNoNulFlag) {
      package::add_element_number(batch, kInvalidLineTail, static_cast<unsigned long>(invalid_line));
    }
    // With j the texts of the matches stand in one element, and no record
    // is set.
    if (letters.joined) {
      package::add_element(batch, kJoinedTail, selection.joined);
    } else {
      add_records(batch, out, selection, letters, layout, true);
    }
  });
}

// The position of the first `byte` at or after `at`, or `length` if none.
std::size_t find_byte(const char* block, std::size_t length, std::size_t at, char byte) {
  const void* found = std::memchr(block + at, byte, length - at);
  return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - block) : length;
}

// The number of line ends (LF, and NUL with `nul_ends_line`) in a row from
// `at`: a run of NUL bytes is passed over eight bytes at a time.
std::size_t line_end_run(const char* block, std::size_t length, std::size_t at, bool nul_ends_line) {
  std::size_t end = at;
  for (;;) {
    if (nul_ends_line) {
      std::uint64_t word = 0;
      while (end + sizeof word <= length) {
        std::memcpy(&word, block + end, sizeof word);
        if (word != 0) break;
        end += sizeof word;
      }
    }
    if (end < length && (block[end] == '\n' || (nul_ends_line && block[end] == '\0'))) {
      ++end;
      continue;
    }
    return end - at;
  }
}

// What an empty line gave, once one has been matched: every empty line is
// the same subject, so a run of line ends (a run of NUL bytes in a binary
// file) is taken in one step when its lines are not selected or only
// counted.
enum class EmptyLines { kUnknown, kPassed, kCounted, kMatchEach };

// The state of a scan of lines that may go on over several blocks.
struct LineScan {
  unsigned long lines = 0;
  Selection selection;
  EmptyLines empty = EmptyLines::kUnknown;
};

// Scans the lines of block[at, length) into `scan`, stopping at the limit,
// and before an unterminated last line when `hold_partial`; `at` becomes
// the first byte not read.  False on a library error.  Throws
// std::bad_alloc.
bool scan_lines(const MatchArguments& args, const Letters& letters, bool hold_partial, const char* block,
                std::size_t length, std::size_t& at, pattern::MatchCursor& cursor, const Offsets& offsets,
                LineScan& scan) {
  Selection& selection = scan.selection;
  unsigned long& lines = scan.lines;
  EmptyLines& empty = scan.empty;
  // The next LF and NUL at or after `at`, each searched for again only once
  // passed, so that many short lines before a far line end of the other
  // kind cost no rescanning.
  std::size_t next_lf = at < length ? find_byte(block, length, at, '\n') : length;
  std::size_t next_nul = at < length && letters.nul_ends_line ? find_byte(block, length, at, '\0') : length;
  auto is_line_end = [&](char c) { return c == '\n' || (c == '\0' && letters.nul_ends_line); };
  while (at < length && !limit_reached(args, selection)) {
    if ((empty == EmptyLines::kPassed || empty == EmptyLines::kCounted) && is_line_end(block[at])) {
      std::size_t run = line_end_run(block, length, at, letters.nul_ends_line);
      if (empty == EmptyLines::kCounted) {
        if (args.limit != 0) run = std::min<std::size_t>(run, args.limit - selection.count);
        selection.count += static_cast<unsigned long>(run);
      }
      lines += static_cast<unsigned long>(run);
      at += run;
      continue;
    }
    if (next_lf < at) next_lf = find_byte(block, length, at, '\n');
    if (letters.nul_ends_line && next_nul < at) next_nul = find_byte(block, length, at, '\0');
    std::size_t end = std::min(next_lf, next_nul);
    const char* line = block + at;
    std::size_t line_length = 0;
    std::size_t next = length;
    if (end < length) {
      line_length = end - at;
      next = end + 1;
      if (block[end] == '\n' && !letters.keep_cr && line_length > 0 && line[line_length - 1] == '\r') {
        --line_length;
      }
    } else if (hold_partial) {
      break;
    } else {
      line_length = length - at;
    }
    ++lines;
    unsigned long counted = selection.count;
    std::size_t kept = selection.records.size();
    if (!consider(cursor, letters, std::string_view(line, line_length), lines, at, selection, offsets)) {
      return false;
    }
    if (line_length == 0 && empty == EmptyLines::kUnknown) {
      if (selection.count == counted) {
        empty = EmptyLines::kPassed;
      } else if (selection.visit == nullptr && selection.records.size() == kept && selection.positions.empty()) {
        // Counted only, or j (an empty line's matches are empty: no text).
        empty = EmptyLines::kCounted;
      } else {
        empty = EmptyLines::kMatchEach;
      }
    }
    at = next;
  }
  return true;
}

Code store_scan(const MatchArguments& args, const Letters& letters, const LineScan& scan, std::size_t next_offset,
                int nul_seen = kNoNulFlag, int invalid_line = kNoNulFlag) {
  package::TextLayout layout;
  bool texts = letters.texts || letters.named;
  if (texts) layout = package::text_layout(args.target);
  return store_block(args.name, scan.selection, letters, texts ? &layout : nullptr, scan.lines, next_offset,
                     nul_seen, invalid_line);
}

// The lines of a block searched as the block: one search finds the next
// line with a match, where line by line every line costs an attempt.  For
// a pattern whose matches of a line are matches of the block there
// (pattern::backend::searchable_as_block), selecting lines, not inverted,
// without positions or texts, LF the only line end.  A match the search
// finds inside one line is a match of that line; one that holds a LF (or
// the CR before it, which the line leaves out without r) has the line
// where it begins matched again as a line of its own.  The answer is
// that of grep_lines; a library error of the search (a limit reached over
// several lines, or invalid UTF-8 without u) gives the search up, and the
// lines are matched one by one as if it had not run.
Code grep_lines(const MatchArguments& args, const Letters& letters);

bool may_search_as_block(const MatchArguments& args, const Letters& letters) {
  bool unchecked_utf = pattern::is_utf8(args.target) && (args.options & pattern::exec_option::kInvalidUtf) == 0;
  return pattern::searchable_as_block(args.target) && !unchecked_utf && !letters.invert && !letters.nul_ends_line &&
         !letters.texts && !letters.named && !letters.joined && letters.positions == Positions::kNone;
}

enum class Searched { kDone, kGaveUp, kSplit };

// The lines of block[at, length) searched as one subject into `scan`
// (its line numbers go on from scan.lines), stopping at the limit, and
// before an unterminated last line when `hold_partial`; `at` becomes the
// first byte not read.  kGaveUp when the search gave up: `scan` and `at`
// are then partly advanced.  kSplit, with nothing done, when the block
// holds invalid UTF-8 that the library cannot match in one subject (PCRE
// 8 with u): search_lines takes it apart.  Throws std::bad_alloc.
// The LF bytes in text[0, length), at memory speed: sixteen bytes a step
// with SSE2 (every x86-64), else eight; the lines a search passes over
// are counted so (std::count, a byte at a time, took two thirds of the
// instructions of rxgrep -c over 25 MB of C headers).
unsigned long count_line_ends(const char* text, std::size_t length) {
  unsigned long count = 0;
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  // Each byte of `sums` counts up to 255 matches before it is added up.
  constexpr std::size_t kStepsPerSum = 255;
  while (at + 16 <= length) {
    __m128i sums = zero;
    for (std::size_t step = 0; step < kStepsPerSum && at + 16 <= length; ++step, at += 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, lf));  // a match is -1
    }
    __m128i halves = _mm_sad_epu8(sums, zero);
    count += static_cast<unsigned long>(_mm_cvtsi128_si32(halves)) +
             static_cast<unsigned long>(_mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
  }
#else
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  for (; at + sizeof(std::uint64_t) <= length; at += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, text + at, sizeof word);
    std::uint64_t x = word ^ (kOnes * '\n');  // a zero byte where a LF was
    // The high bit of each byte that is not zero, with no carry between
    // bytes; then one bit per zero byte, summed by the multiplication.
    std::uint64_t nonzero = ((x & kLow7) + kLow7) | x;
    std::uint64_t zeros = (~nonzero >> 7) & kOnes;
    count += static_cast<unsigned long>((zeros * kOnes) >> 56);
  }
#endif
  for (; at < length; ++at) count += text[at] == '\n' ? 1 : 0;
  return count;
}

// Where the search of block[at, length) ends: a line held back (p) is
// never matched, so the search ends with the last complete line, and a
// long line read in growing blocks is not searched again in each.
std::size_t searched_end(const char* block, std::size_t length, std::size_t at, bool hold_partial) {
  if (!hold_partial || at >= length) return length;
  const void* lf = memrchr(block + at, '\n', length - at);
  return lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - block) + 1 : at;
}

// The loop of search_span with its cursors made: `search` iterates over
// block[0, searched), `line_cursor` matches a line again.  False when the
// search gave up.
bool search_with(const MatchArguments& args, const Letters& letters, bool hold_partial, const char* block,
                 std::size_t length, std::size_t searched, std::size_t& at, LineScan& scan,
                 pattern::MatchCursor& search, const Offsets& offsets, pattern::MatchCursor& line_cursor,
                 const Offsets& line_offsets);

Searched search_span(const MatchArguments& args, const Letters& letters, bool hold_partial, const char* block,
                     std::size_t length, std::size_t& at, LineScan& scan) {
  Offsets offsets;
  Offsets line_offsets;
  std::size_t searched = searched_end(block, length, at, hold_partial);
  pattern::MatchCursor search = pattern::start_matches(args.target, block, searched, at, args.options, offsets.values,
                                                       pattern::kReportedPairs);
  // PCRE 8's valid runs of an invalid block would be found again from the
  // block's start at every line.
  if (search.split && !search.on_twin) return Searched::kSplit;
  pattern::MatchCursor line_cursor = pattern::start_matches(args.target, nullptr, 0, 0, args.options,
                                                            line_offsets.values, pattern::kReportedPairs);
  return search_with(args, letters, hold_partial, block, length, searched, at, scan, search, offsets, line_cursor,
                     line_offsets)
             ? Searched::kDone
             : Searched::kGaveUp;
}

bool search_with(const MatchArguments& args, const Letters& letters, bool hold_partial, const char* block,
                 std::size_t length, std::size_t searched, std::size_t& at, LineScan& scan,
                 pattern::MatchCursor& search, const Offsets& offsets, pattern::MatchCursor& line_cursor,
                 const Offsets& line_offsets) {
  unsigned long& lines = scan.lines;
  Selection& selection = scan.selection;
  auto lines_in = [&](std::size_t from, std::size_t to) { return count_line_ends(block + from, to - from); };
  while (at < length && !limit_reached(args, selection)) {
    pattern::move_to(search, at);
    std::size_t pairs = 0;
    pattern::Step step = pattern::next_match(search, pairs);
    if (step == pattern::Step::kError) return false;
    std::size_t begin = step == pattern::Step::kMatch ? std::max(offsets.values[0], at) : searched;
    // The line that holds the match, and the lines before it passed over.
    std::size_t line = at;
    if (begin > at) {
      const void* lf = memrchr(block + at, '\n', std::min(begin, length) - at);
      if (lf != nullptr) line = static_cast<std::size_t>(static_cast<const char*>(lf) - block) + 1;
    }
    lines += lines_in(at, line);
    at = line;
    if (at >= length) break;
    if (step != pattern::Step::kMatch) {
      // No line left that matches: the rest is read as grep_block reads it.
      if (at < length && !hold_partial) {
        ++lines;
        at = length;
      }
      break;
    }
    std::size_t end = find_byte(block, length, at, '\n');
    if (end == length && hold_partial) break;
    std::size_t line_length = end - at;
    if (end < length && !letters.keep_cr && line_length > 0 && block[end - 1] == '\r') --line_length;
    bool trusted = offsets.values[1] <= at + line_length;
    ++lines;
    std::string_view text(block + at, line_length);
    if (trusted && letters.count_only) {
      ++selection.count;
    } else if (trusted) {
      selection.records.push_back({lines, text.data(), text.size(), at, selection.positions.size(), 0, 0, 0});
      ++selection.count;
    } else if (!consider(line_cursor, letters, text, lines, at, selection, line_offsets)) {
      return false;
    }
    at = end < length ? end + 1 : length;
  }
  return true;
}

// search_span over a block that holds invalid UTF-8 where the library
// has no mode for it (PCRE 8 with u): the stretches of whole lines that
// are valid UTF-8 are searched as blocks of their own, and each line that
// holds an invalid byte is matched alone, in its valid runs, as the line
// loop matches it.  So the answer is the line loop's, and the cost is
// the check of the bytes, which a valid block has too, a start of the
// search for each stretch and a line's attempts for each invalid line: a
// text with a stray Latin-1 byte here and there is searched at a block's
// speed, a binary file (most of its lines invalid) at the line loop's.
// Arguments and results as search_span.  Throws std::bad_alloc.
bool search_split(const MatchArguments& args, const Letters& letters, bool hold_partial, const char* block,
                  std::size_t length, std::size_t& at, LineScan& scan) {
  // The stretches are valid (checked here), so their cursors skip the
  // check; one of each kind serves every stretch and invalid line.
  unsigned valid = (args.options & ~pattern::exec_option::kInvalidUtf) | pattern::exec_option::kNoUtfCheck;
  Offsets offsets;
  Offsets line_offsets;
  pattern::MatchCursor search = pattern::start_matches(args.target, nullptr, 0, 0, valid, offsets.values,
                                                       pattern::kReportedPairs);
  pattern::MatchCursor line_cursor = pattern::start_matches(args.target, nullptr, 0, 0, valid, line_offsets.values,
                                                            pattern::kReportedPairs);
  pattern::MatchCursor invalid_line = pattern::start_matches(args.target, nullptr, 0, 0, args.options,
                                                             line_offsets.values, pattern::kReportedPairs);
  std::vector<Selected>& records = scan.selection.records;
  while (at < length && !limit_reached(args, scan.selection)) {
    std::size_t bad = pattern::valid_run_end(block, length, at);
    std::size_t stretch_end = length;
    if (bad < length) {
      const void* lf = memrchr(block + at, '\n', bad - at);
      stretch_end = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - block) + 1 : at;
    }
    if (stretch_end > at) {
      // A subject of its own; its records' offsets are then made the
      // block's.
      const char* stretch = block + at;
      std::size_t stretch_length = stretch_end - at;
      std::size_t searched = searched_end(stretch, stretch_length, 0, hold_partial);
      pattern::restart_matches(search, stretch, searched, 0);
      std::size_t first = records.size();
      std::size_t in_stretch = 0;
      if (!search_with(args, letters, hold_partial, stretch, stretch_length, searched, in_stretch, scan, search,
                       offsets, line_cursor, line_offsets)) {
        return false;
      }
      for (std::size_t i = first; i < records.size(); ++i) records[i].block_offset += at;
      at += in_stretch;
      if (at < stretch_end) break;  // the limit, or a line held back
    }
    if (bad >= length) break;
    std::size_t line_end = find_byte(block, length, bad, '\n');
    std::size_t stop = line_end < length ? line_end + 1 : length;
    if (!scan_lines(args, letters, hold_partial, block, stop, at, invalid_line, line_offsets, scan)) return false;
    if (at < stop) break;
  }
  return true;
}

bool search_lines(const MatchArguments& args, const Letters& letters, bool hold_partial, const char* block,
                  std::size_t length, std::size_t& at, LineScan& scan) {
  switch (search_span(args, letters, hold_partial, block, length, at, scan)) {
    case Searched::kDone: return true;
    case Searched::kGaveUp: return false;
    case Searched::kSplit: break;
  }
  return search_split(args, letters, hold_partial, block, length, at, scan);
}

// False when the search gave up; else `code` is the answer.
bool grep_block_searched(const MatchArguments& args, const Letters& letters, Code& code) {
  const char* block = args.subject != nullptr ? args.subject : "";
  std::size_t length = args.subject != nullptr ? args.subject_length : 0;
  std::size_t at = args.start_offset;
  LineScan scan;
  if (!search_lines(args, letters, letters.hold_partial, block, length, at, scan)) return false;
  code = store_block(args.name, scan.selection, letters, nullptr, scan.lines, at);
  return true;
}

Code grep_block(const MatchArguments& args, const Letters& letters) {
  Code code = Code::kOk;
  if (may_search_as_block(args, letters)) {
    if (grep_block_searched(args, letters, code)) return code;
    pattern::begin_call();  // the budget and the failure record as the call began
  }
  return grep_lines(args, letters);
}

// The lines of a block one by one.
Code grep_lines(const MatchArguments& args, const Letters& letters) {
  const char* block = args.subject != nullptr ? args.subject : "";
  std::size_t length = args.subject != nullptr ? args.subject_length : 0;
  std::size_t at = args.start_offset;
  LineScan scan;
  Offsets offsets;
  pattern::MatchCursor cursor = pattern::start_matches(args.target, nullptr, 0, 0, args.options, offsets.values,
                                                       pattern::kReportedPairs);
  if (!scan_lines(args, letters, letters.hold_partial, block, length, at, cursor, offsets, scan)) return Code::kFailed;
  return store_scan(args, letters, scan, at);
}

// The texts of lines selected from a file, copied out of the block before
// it is read over: chunks of kChunkSize, a longer line in memory of its own.
struct KeptLines {
  std::vector<std::unique_ptr<char[]>> chunks;
  char* room = nullptr;
  std::size_t room_size = 0;
};

const char* keep_line(KeptLines& kept, const char* text, std::size_t length) {
  // An empty line needs no room, and must not be a null text, which
  // would leave its element unset.
  if (length == 0) return "";
  if (length > kept.room_size) {
    std::size_t size = std::max(length, kChunkSize);
    kept.chunks.push_back(std::make_unique<char[]>(size));
    char* into = kept.chunks.back().get();
    if (size > kChunkSize) {
      std::memcpy(into, text, length);
      return into;  // the current chunk's room stays for the next lines
    }
    kept.room = into;
    kept.room_size = size;
  }
  char* into = kept.room;
  std::memcpy(into, text, length);
  kept.room += length;
  kept.room_size -= length;
  return into;
}

// Letter F: the lines of a file, a block at a time.  The block's tail
// after its last whole line is carried into the next, so the memory is
// the block (or twice the longest line) and the selected lines' texts.
// Positions and out.0.2 are offsets in the file; standard input is left
// after the last line read, or, when the call fails, where the call began,
// so that the program can read it again another way.  out.0.4 says whether any block read held a
// NUL byte, so that a caller that calls such a file binary (as grep does)
// need not read it again to know; with u, out.0.5 whether the text of a
// selected line is not valid UTF-8.
Code grep_file(const MatchArguments& args, const Letters& letters) {
  package::FileBlocks blocks;
  std::string_view name(args.subject != nullptr ? args.subject : "", args.subject_length);
  Code opened = package::open_blocks(name, args.start_offset, blocks);
  if (opened != Code::kOk) {
    package::finish_blocks(blocks, args.start_offset);
    return opened;
  }
  LineScan scan;
  Offsets offsets;
  KeptLines kept;
  pattern::MatchCursor cursor = pattern::start_matches(args.target, nullptr, 0, 0, args.options, offsets.values,
                                                       pattern::kReportedPairs);
  std::size_t used = 0;
  bool nul_seen = false;
  // With u, whether a selected line is not valid UTF-8 (out.0.5), so that
  // a caller that prints lines grep would leave out need test each line
  // only then.
  bool tolerant = (args.options & pattern::exec_option::kInvalidUtf) != 0;
  bool invalid_line = false;
  // Each block is searched as one subject where grep_block would search
  // its text so; the first block where that gives up is read again line
  // by line, and so is every block after it (the work bound is counted
  // afresh from there).
  bool as_block = may_search_as_block(args, letters);
  for (;;) {
    Code read = package::next_block(blocks, used);
    if (read != Code::kOk) {
      package::finish_blocks(blocks, args.start_offset);
      return read;
    }
    // The whole block, read past the lines taken: a carried tail is
    // searched again, at most a line's length more.
    if (!nul_seen) nul_seen = std::memchr(blocks.data.get(), '\0', blocks.length) != nullptr;
    std::size_t at = 0;
    std::size_t first_new = scan.selection.records.size();
    bool hold = letters.hold_partial || !blocks.at_end;
    bool scanned = false;
    if (as_block) {
      unsigned long lines_before = scan.lines;
      unsigned long count_before = scan.selection.count;
      scanned = search_lines(args, letters, hold, blocks.data.get(), blocks.length, at, scan);
      if (!scanned) {
        scan.lines = lines_before;
        scan.selection.count = count_before;
        scan.selection.records.erase(scan.selection.records.begin() + static_cast<std::ptrdiff_t>(first_new),
                                     scan.selection.records.end());
        at = 0;
        as_block = false;
        pattern::begin_call();
      }
    }
    if (!scanned && !scan_lines(args, letters, hold, blocks.data.get(), blocks.length, at, cursor, offsets, scan)) {
      package::finish_blocks(blocks, args.start_offset);
      return Code::kFailed;
    }
    for (std::size_t i = first_new; i < scan.selection.records.size(); ++i) {
      Selected& record = scan.selection.records[i];
      if (tolerant && !invalid_line) invalid_line = !pattern::valid_utf8(record.text, record.length);
      record.text = keep_line(kept, record.text, record.length);
      record.block_offset += static_cast<std::size_t>(blocks.base);
    }
    used = at;
    if (blocks.at_end || limit_reached(args, scan.selection)) break;
  }
  std::uint64_t next = blocks.base + used;
  package::finish_blocks(blocks, next);
  return store_scan(args, letters, scan, static_cast<std::size_t>(next), nul_seen ? 1 : 0,
                    tolerant ? (invalid_line ? 1 : 0) : kNoNulFlag);
}

// Memory the interpreter allocated for a fetched record.
struct FreeRexxMemory {
  void operator()(char* text) const noexcept { RexxFreeMemory(text); }
};
using RexxText = std::unique_ptr<char, FreeRexxMemory>;

// Where fetched records lie until the selected ones are set: chunks of the
// package's own, and the interpreter's allocations for long records.
struct RecordStore {
  std::vector<std::unique_ptr<char[]>> chunks;
  std::vector<RexxText> long_records;
  char* room = nullptr;
  std::size_t room_size = 0;
};

void keep(RecordStore& store, std::size_t length) {
  store.room += length;
  store.room_size -= length;
}

void ensure_room(RecordStore& store) {
  if (store.room_size >= kMinFetchRoom) return;
  store.chunks.push_back(std::make_unique<char[]>(kChunkSize));
  store.room = store.chunks.back().get();
  store.room_size = kChunkSize;
}

// in.0 as a whole number of 0 or more, blanks around it allowed.
bool parse_count(std::string_view text, unsigned long& count) {
  std::size_t from = text.find_first_not_of(' ');
  if (from == std::string_view::npos) return false;
  std::size_t to = text.find_last_not_of(' ') + 1;
  const char* end = text.data() + to;
  auto [ptr, error] = std::from_chars(text.data() + from, end, count);
  return error == std::errc() && ptr == end;
}

// Fetches record i into the store's room, or into memory of its own when it
// is longer than the room (then `own` holds that memory).  On kValue
// `record` is its text.  Throws std::bad_alloc.
package::Fetched fetch_record(package::NumberedStem& reader, unsigned long i, RecordStore& store,
                              std::string_view& record, RexxText& own) {
  ensure_room(store);
  std::size_t length = 0;
  package::Fetched fetched = package::fetch_element(reader, i, store.room, store.room_size, length);
  record = std::string_view(store.room, length);
  if (fetched != package::Fetched::kTruncated) return fetched;
  RXSTRING value;
  fetched = package::fetch_element_allocated(reader, i, value);
  if (fetched != package::Fetched::kValue) return fetched;
  if (value.strptr == nullptr) throw std::bad_alloc();
  own.reset(value.strptr);
  record = std::string_view(value.strptr, value.strlength);
  return fetched;
}

Code grep_stem(const MatchArguments& args, std::string_view in, const Letters& letters) {
  package::NumberedStem reader;
  package::start_numbered(reader, in);
  char count_text[kCountTextSize];
  std::size_t count_length = 0;
  switch (package::fetch_element(reader, 0, count_text, sizeof count_text, count_length)) {
    case package::Fetched::kBadName: return Code::kBadElementName;
    case package::Fetched::kValue: break;
    default: return Code::kBadRecords;
  }
  unsigned long count = 0;
  if (!parse_count(std::string_view(count_text, count_length), count)) return Code::kBadRecords;
  RecordStore store;
  Selection selection;
  Offsets offsets;
  pattern::MatchCursor cursor = pattern::start_matches(args.target, nullptr, 0, 0, args.options, offsets.values,
                                                       pattern::kReportedPairs);
  for (unsigned long i = static_cast<unsigned long>(args.start_offset) + 1; i <= count; ++i) {
    if (limit_reached(args, selection)) break;
    std::string_view record;
    RexxText own;
    package::Fetched fetched = fetch_record(reader, i, store, record, own);
    if (fetched == package::Fetched::kBadName) return Code::kBadElementName;
    if (fetched != package::Fetched::kValue) return Code::kBadRecords;
    std::size_t kept = selection.records.size();
    if (!consider(cursor, letters, record, i, 0, selection, offsets)) return Code::kFailed;
    if (selection.records.size() == kept) continue;
    if (own != nullptr) {
      store.long_records.push_back(std::move(own));
    } else {
      keep(store, record.size());
    }
  }
  package::TextLayout layout;
  bool texts = letters.texts || letters.named;
  if (texts) layout = package::text_layout(args.target);
  // The records kept are the package's own copies, so out may be in itself.
  return store_selection(args.name, selection, letters, texts ? &layout : nullptr);
}

}  // namespace

namespace package {

bool select_block_lines(const MatchArguments& args, std::string_view letters, LineVisitor visit, void* context,
                        BlockLines& out) {
  Letters read = read_letters(letters);
  read.texts = true;
  const char* block = args.subject != nullptr ? args.subject : "";
  std::size_t length = args.subject != nullptr ? args.subject_length : 0;
  std::size_t at = args.start_offset;
  LineScan scan;
  scan.selection.visit = visit;
  scan.selection.visit_context = context;
  Offsets offsets;
  pattern::MatchCursor cursor = pattern::start_matches(args.target, nullptr, 0, 0, args.options, offsets.values,
                                                       pattern::kReportedPairs);
  if (!scan_lines(args, read, read.hold_partial, block, length, at, cursor, offsets, scan)) return false;
  out.lines_read = scan.lines;
  out.next_offset = at;
  out.count = scan.selection.count;
  return true;
}

}  // namespace package

// rc = PCREGrep(out, handle, in [, start [, options [, limit]]])
//   The records in.start .. in.n (n = in.0) that match, at most limit.
//   "0": out.0 = k; out.i.1 the record's index, out.i.2 its text; with f
//   or o out.i.4 = 2m and out.i.5 .. the positions of its first or all
//   matches.  Letters v (invert), c (out.0 alone), f, o besides A b e g;
//   t: also out.i.0.g and out.i.NAME, the texts of the first match; N:
//   out.i.NAME alone (no out.i.1, out.i.2, positions; over t, f, o).
//   "-1": none, out.0 = 0 alone.  "-2": library error or no memory, nothing
//   set (out. dropped when memory ran out while setting it).  "6", "1", "5", "3", "7" as PCREExecAll, then "3" for an empty in;
//   "9": in.0 no whole number or a record unset; "100" invalid name.
TOLMABIN_HANDLER(PCREGrep) {
  using namespace package;
  return run_matching(Function::kGrep, argc, argv, result, kStemLayout, [&](const MatchArguments& args) {
    std::string_view in = stem_name(argument(argc, argv, kRecordsArgument));
    if (in.empty()) return Code::kNoName;
    return grep_stem(args, in, read_letters(args.letters));
  });
}

// rc = PCREGrepBlock(out, handle, block [, start [, options [, limit]]])
//   The lines of the block from byte start on (ending at LF, a CR before it
//   not part of the line) that match, at most limit.  "0": out.0 = k,
//   out.0.1 the lines read, out.0.2 the position of the first byte not
//   read; out.i.1 the line number from start, out.i.2 its text, out.i.3 its
//   position; with f or o out.i.4 and on as PCREGrep.  Letter p: an
//   unterminated last line is held back.  n: a NUL byte ends a line too;
//   r: a CR before LF is part of the line; j: no out.i, but out.0.3 the
//   text of every non-empty match of the selected lines, each followed by
//   LF (over N).  "-1": none, out.0 = 0 with out.0.1 and out.0.2 (and out.0.3 with
//   j).  Other results as PCREGrep, "9" excepted.  Letter F: block names a
//   file whose lines are read a block at a time (start, out.i.3 and
//   out.0.2 are positions in the file; standard input is left after the
//   last line read; out.0.4 is 1 when a block read held a NUL byte, else
//   0; with u out.0.5 is 1 when a selected line is not valid UTF-8, else
//   0); "10" when it cannot be read.
TOLMABIN_HANDLER(PCREGrepBlock) {
  return package::run_matching(package::Function::kGrepBlock, argc, argv, result, kBlockLayout,
                               [](const MatchArguments& args) {
                                 Letters letters = read_letters(args.letters);
                                 return args.from_file ? grep_file(args, letters) : grep_block(args, letters);
                               });
}
