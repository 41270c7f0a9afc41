// Replacement texts of substitution: read once against the pattern's
// groups, then written out for each match.
//
// $n and ${n} stand for group n (the longest run of digits: $10 is group 10,
// ${1}0 is group 1 and a 0), 0 being the whole match; ${name} for the
// named group (under (?J), the first of its groups that is set); $$ for one
// dollar sign.  Every other $ stands for itself, as does ${ without a
// closing brace or with something in it that is neither digits nor a name.
// An unset group writes nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pattern/match.h"

namespace pattern {

struct ReplacementPiece {
  std::string_view literal;  // written as it stands, before the reference
  std::size_t first_group;   // into Replacement::groups
  std::size_t group_count;   // 0: no reference follows the literal
};

struct Replacement {
  std::vector<ReplacementPiece> pieces;
  std::vector<int> groups;
};

// Reads `text` (borrowed: it must outlive `out`).  False when a reference
// names a group number or a name the pattern does not have.  Throws
// std::bad_alloc.
bool parse_replacement(std::string_view text, const Target& target, Replacement& out);

// Appends the replacement for one match, whose vector holds `pairs` pairs
// (groups at or beyond `pairs` are unset).  Throws std::bad_alloc.
void append_replacement(const Replacement& replacement, const char* subject, const int* ovector,
                        int pairs, std::string& out);

}  // namespace pattern
