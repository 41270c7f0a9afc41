// The texts of a match beside its positions, for the functions that give
// them (PCREMatch, PCREExecAll with the letter t): under the element stem
// of one match, E.0.g is the text of group g (E.0.0 the whole match) and
// E.NAME the text of the group called name, so that a program reads
// m.0.2 or m.year where positions need m.5 and m.6.  An unset group's text
// is empty.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "package/codes.h"
#include "package/variables.h"
#include "pattern/handle.h"

namespace package {

struct NamedGroup {
  std::string tail;                  // the name in upper case, as a REXX symbol reads
  std::vector<std::size_t> numbers;  // its groups in ascending order (several under (?J))
};

// What a pattern's matches give texts for: groups 0 to `groups` (at most
// the 511 that positions report) and every distinct name.
struct TextLayout {
  std::size_t groups = 0;
  std::vector<NamedGroup> names;
};

// Throws std::bad_alloc.
TextLayout text_layout(const pattern::Target& target);

// Adds to `batch` the texts of one match whose `offsets` hold `pairs`
// pairs (groups at or beyond `pairs` are unset) under `element`, the stem
// of that match.  A shared name takes the first of its groups that is set.
// The texts are borrowed from `subject` until the batch is finished; the
// batch's prefix is left changed.
void add_texts(ElementBatch& batch, std::string_view element, const TextLayout& layout, const char* subject,
               const std::size_t* offsets, std::size_t pairs) noexcept;

// The named groups' texts alone, element.NAME, as add_texts sets them: the
// letter N of the batch functions, one element per name of the pattern.
void add_named_texts(ElementBatch& batch, std::string_view element, const TextLayout& layout, const char* subject,
                     const std::size_t* offsets, std::size_t pairs) noexcept;

}  // namespace package

namespace package {

// Adds the texts of every match of PCREExecAll under stem.1, stem.2 ...:
// `found` holds, per match, its value count 2n and its 2n offsets.  With
// `named_only` (letter N) only the named groups' texts.
void add_match_texts(ElementBatch& batch, std::string_view stem, const TextLayout& layout, const char* subject,
                     const std::vector<std::size_t>& found, bool named_only = false) noexcept;

}  // namespace package
