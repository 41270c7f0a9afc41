#include "pattern/match.h"

#include <climits>
#include <cstdint>

#include "pattern/backend.h"
#include "pattern/budget.h"
#include "pattern/number.h"
#include "pattern/options.h"
#include "pattern/registry.h"
#include "pattern/utf8.h"
#include "pattern/valid_runs.h"

namespace pattern {

bool parse_start(std::string_view text, std::size_t& offset) noexcept {
  std::int64_t value = 0;
  if (!read_whole_number(text, 10, value) || value < 1) return false;
  offset = static_cast<std::size_t>(value - 1);
  return true;
}

namespace {

// The exec option bits of every byte, kNotLetter for a byte that is no
// letter: a call's letters are read one table load each.
constexpr unsigned kNotLetter = 1u << 31;
struct LetterTable {
  unsigned bits[256];
};
constexpr LetterTable make_letter_table() {
  LetterTable table{};
  for (unsigned c = 0; c < 256; ++c) table.bits[c] = kNotLetter;
  for (const OptionLetter& entry : kExecLetters) table.bits[static_cast<unsigned char>(entry.letter)] = entry.bits;
  return table;
}
constexpr LetterTable kLetterBits = make_letter_table();

// One attempt with the letter u over a subject of a UTF-8 pattern that is
// not valid UTF-8 (valid_runs.h): by the library's twin of the pattern, or
// run by run.
MatchOutcome match_tolerant(const Target& target, const backend::Attempt& attempt) {
  const backend::Code* code = target.object->code;
  bool twin = backend::matches_invalid_utf();
  if (twin) {
    code = backend::invalid_utf_code(code);
    if (code == nullptr) return {MatchStatus::kNoMemory, 0};
  }
  ValidRun run;
  if (!first_run(attempt.subject, attempt.length, attempt.start, twin, run)) return {MatchStatus::kNoMatch, 0};
  std::size_t from = attempt.start > run.begin ? attempt.start : run.begin;
  for (;;) {
    backend::Attempt one = attempt;
    one.subject = attempt.subject + run.begin;
    one.length = run.end - run.begin;
    one.start = from - run.begin;
    one.options = attempt.options | exec_option::kNoUtfCheck;
    if (run.begin > 0) one.options |= exec_option::kNotBol;
    if (run.end < attempt.length) one.options |= exec_option::kNotEol;
    MatchOutcome outcome = bounded_match_alone(code, target.studied, one);
    if (outcome.status == MatchStatus::kMatch) {
      for (std::size_t i = 0; i < 2 * outcome.pairs; ++i) {
        if (attempt.offsets[i] != kUnset) attempt.offsets[i] += run.begin;
      }
    }
    if (outcome.status != MatchStatus::kNoMatch || twin || backend::holds_attempt_start(code)) return outcome;
    if (!next_run(attempt.subject, attempt.length, run)) return outcome;
    from = run.begin;
  }
}

}  // namespace

bool parse_exec_options(std::string_view text, unsigned& options) noexcept {
  for (char c : text) {
    unsigned bits = kLetterBits.bits[static_cast<unsigned char>(c)];
    if (bits == kNotLetter) return false;
    options |= bits;
  }
  return true;
}

bool is_exec_letter(char c) noexcept { return kLetterBits.bits[static_cast<unsigned char>(c)] != kNotLetter; }

MatchOutcome match(const Target& target, const char* subject, std::size_t length, std::size_t start_offset,
                   unsigned options, std::size_t* offsets, std::size_t pair_capacity) noexcept {
  // An omitted subject is no subject, as the library's refusal of a null
  // pointer made it; the functions that find every match read it as empty.
  if (subject == nullptr) {
    record_failure(Failure::kInternal, "no subject");
    return {MatchStatus::kError, 0};
  }
  if (length > static_cast<std::size_t>(INT_MAX)) {
    record_failure(Failure::kTooLong, "subject longer than 2147483647 bytes");
    return {MatchStatus::kError, 0};
  }
  if (start_offset > length) {
    record_failure(Failure::kBadOffset, "start past the end of the subject");
    return {MatchStatus::kError, 0};
  }
  const backend::Attempt attempt{subject, length, start_offset, options, offsets, pair_capacity};
  bool tolerant = (options & exec_option::kInvalidUtf) != 0 && backend::is_utf(target.object->code) &&
                  !valid_utf8(subject, length);
  MatchOutcome outcome =
      tolerant ? match_tolerant(target, attempt) : bounded_match_alone(target.object->code, target.studied, attempt);
  // A match or no match records nothing.
  if (outcome.status != MatchStatus::kMatch && outcome.status != MatchStatus::kNoMatch) record_status(outcome.status);
  return outcome;
}

bool is_utf8(const Target& target) noexcept { return backend::is_utf(target.object->code); }

bool searchable_as_block(const Target& target) noexcept {
  return backend::searchable_as_block(target.object->code);
}

}  // namespace pattern
