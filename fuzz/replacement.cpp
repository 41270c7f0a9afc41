// The replacement text of PCRESubst: pattern::parse_replacement and
// append_replacement held to the syntax written out here from the PCRE side
// (group count and name table of the compiled pattern), for every match
// the package's iteration finds, and the handler's result held to them.
//
// The input is split at every byte FF: pattern argument, replacement,
// subject.
#include <vector>

#include "fuzz/harness.h"
#include "fuzz/reference.h"
#include "pattern/budget.h"
#include "pattern/compile.h"
#include "pattern/iterate.h"
#include "pattern/match.h"
#include "pattern/registry.h"
#include "pattern/replace.h"

namespace {

constexpr char kSeparator = static_cast<char>(0xFF);

bool digit(char c) { return c >= '0' && c <= '9'; }
bool name_character(char c) { return digit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One piece of the reference's reading: literal text, then the groups a
// reference may take its text from (the first set one), or none.
struct Piece {
  std::string literal;
  std::vector<int> groups;
};

// $n and ${n} (every digit that follows), ${name} (a name: a letter or _
// first), $$; every other $ is itself.  False for a group number above the
// pattern's count or a name it lacks.
bool reference_parse(std::string_view text, const fuzz::reference::Code* code, std::vector<Piece>& pieces) {
  int groups = fuzz::reference::capture_count(code);
  pieces.assign(1, Piece{});
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '$' || i + 1 == text.size()) {
      pieces.back().literal += text[i++];
      continue;
    }
    std::size_t j = i + 1;
    std::string inside;
    bool braced = text[j] == '{';
    if (text[j] == '$') {
      pieces.back().literal += '$';
      i += 2;
      continue;
    }
    if (braced) {
      std::size_t k = j + 1;
      while (k < text.size() && name_character(text[k])) inside += text[k++];
      if (inside.empty() || k == text.size() || text[k] != '}') {
        pieces.back().literal += text[i++];
        continue;
      }
      j = k + 1;
    } else {
      while (j < text.size() && digit(text[j])) inside += text[j++];
      if (inside.empty()) {
        pieces.back().literal += text[i++];
        continue;
      }
    }
    std::vector<int> numbers;
    if (digit(inside[0])) {
      bool all_digits = true;
      for (char c : inside) all_digits = all_digits && digit(c);
      if (!all_digits) {  // ${1a}
        pieces.back().literal += text[i++];
        continue;
      }
      std::size_t nonzero = inside.find_first_not_of('0');
      std::string significant = nonzero == std::string::npos ? "0" : inside.substr(nonzero);
      if (significant.size() > 9 || std::stol(significant) > groups) return false;
      numbers.push_back(static_cast<int>(std::stol(significant)));
    } else {
      numbers = fuzz::reference::groups_named(code, inside);
      if (numbers.empty()) return false;
    }
    pieces.back().groups = numbers;
    pieces.push_back(Piece{});
    i = j;
  }
  return true;
}

std::string reference_expand(const std::vector<Piece>& pieces, const char* subject, const std::size_t* offsets,
                             std::size_t pairs) {
  std::string out;
  for (const Piece& piece : pieces) {
    out += piece.literal;
    for (int group : piece.groups) {
      auto g = static_cast<std::size_t>(group);
      if (g < pairs && offsets[2 * g] != pattern::kUnset) {
        out.append(subject + offsets[2 * g], offsets[2 * g + 1] - offsets[2 * g]);
        break;
      }
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> fields = fuzz::split(data, size, kSeparator);
  fields.resize(3);
  const std::string& replacement_text = fields[1];
  const std::string& subject = fields[2];
  pattern::Delimited delimited;
  if (pattern::parse_delimited(fuzz::up_to_nul(fields[0]), delimited) != pattern::ParseStatus::kOk) return 0;
  pattern::CompileResult compiled = pattern::compile(delimited);
  if (!compiled.ok) return 0;
  pattern::Target target;
  FUZZ_CHECK(pattern::parse_handle(compiled.text, target));
  fuzz::reference::Code* code =
      fuzz::reference::compile(delimited.text, delimited.options, target.object->tables);
  FUZZ_CHECK(code != nullptr);

  std::vector<Piece> pieces;
  bool expected_ok = reference_parse(replacement_text, code, pieces);
  int groups = fuzz::reference::capture_count(code);
  fuzz::reference::release(code);
  pattern::Replacement replacement;
  bool ok = pattern::parse_replacement(replacement_text, target, replacement);
  FUZZ_CHECK(ok == expected_ok);

  fuzz::Outcome outcome = fuzz::call(PCRESubst, {{"OUT"}, {compiled.text}, {subject}, {replacement_text}});
  FUZZ_CHECK(outcome.code == 0);
  if (!ok) {
    FUZZ_CHECK(outcome.result == "8");
    return 0;
  }

  // The library's own iteration is a call of its own with a whole work
  // budget: PCRESubst above spent some of this thread's, and the rest alone
  // could run out where the package's call did not.
  pattern::begin_call();
  std::size_t pair_capacity = static_cast<std::size_t>(groups) + 1;
  std::vector<std::size_t> offsets(2 * pair_capacity);
  pattern::MatchCursor cursor =
      pattern::start_matches(target, subject.data(), subject.size(), 0, 0, offsets.data(), pair_capacity);
  std::size_t pairs = 0;
  int matches = 0;
  pattern::Step step;
  while ((step = pattern::next_match(cursor, pairs)) == pattern::Step::kMatch) {
    ++matches;
    pattern::TextBuffer got;
    pattern::append_replacement(replacement, subject.data(), offsets.data(), pairs, got);
    FUZZ_CHECK(got.view() == reference_expand(pieces, subject.data(), offsets.data(), pairs));
  }
  if (step == pattern::Step::kError) {
    FUZZ_CHECK(fuzz::one_of(outcome.result, {"-2"}));
  } else {
    FUZZ_CHECK(outcome.result == (matches > 0 ? "0" : "-1"));
  }
  return 0;
}
