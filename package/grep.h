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
  std::size_t offsets_from;  // its first match's pairs in BlockLines::offsets
  std::size_t pairs;         // 0 for a line selected without a match (v)
};

struct BlockLines {
  unsigned long count = 0;          // lines selected
  unsigned long lines_read = 0;     // out.0.1 of PCREGrepBlock
  std::size_t next_offset = 0;      // zero-based: out.0.2 - 1
  std::vector<BlockLine> lines;
  std::vector<std::size_t> offsets;  // zero-based, pattern::kUnset for an unset group
};

// The block's lines from the start, read with the letters of PCREGrepBlock
// (`letters` holds only those it takes; A b e g are already in `args`),
// each selected one with the offsets of its first match.  False on a
// library error.  Throws std::bad_alloc.
bool select_block_lines(const MatchArguments& args, std::string_view letters, BlockLines& out);

}  // namespace package
