// The lines of a block as PCREGrepBlock reads and selects them, for a
// function that does something else with their matches than set them
// (PCRETally): one rule for where a line ends, in grep.cpp.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "package/match_arguments.h"

namespace package {

struct BlockLine {
  std::string_view text;     // the line without its line end, borrowed from the block
  const std::size_t* offsets;  // its first match's pairs, pattern::kUnset for an unset group
  std::size_t pairs;
};

// Called with each selected line as it is found; valid during the call.
// May throw std::bad_alloc.
using LineVisitor = void (*)(void* context, const BlockLine& line);

struct BlockLines {
  unsigned long count = 0;       // lines selected
  unsigned long lines_read = 0;  // out.0.1 of PCREGrepBlock
  std::size_t next_offset = 0;   // zero-based: out.0.2 - 1
};

// Reads the block's lines from the start with the letters of
// PCREGrepBlock (`letters` holds only those it takes; A b e g are already
// in `args`) and hands each selected one to `visit`, so that no line is
// kept.  Every line is matched before the caller sets anything, and a
// library error part-way is false (what `visit` saw is then to be
// discarded).  Throws std::bad_alloc.
bool select_block_lines(const MatchArguments& args, std::string_view letters, LineVisitor visit, void* context,
                        BlockLines& out);

}  // namespace package
