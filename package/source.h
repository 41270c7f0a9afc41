// Subjects read from files by the package itself, so that the text never
// passes through the interpreter: a program names the file, and the
// package reads it into one buffer (the whole-subject functions) or a
// block at a time (PCREGrepBlock), and writes a substitution's result to a
// file.  Every failure a file can give is "10" with its reason in
// PCRELastError ("FILE" and what went wrong); nothing is answered from part
// of a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "package/codes.h"

namespace package {

// The letter that makes the subject argument a file's name, and the letter
// of PCRESubst that makes its name argument the file its result goes to.
inline constexpr char kFileLetter = 'F';
inline constexpr char kWriteLetter = 'W';

// How a function takes a file as its subject.
enum class FileSubject { kNone, kWhole, kBlocks };

// Regina's own names of the standard streams, as CHARIN, LINEIN and
// LINEOUT read them ('<stdin>' and 'stdin'; the case matters, as it does
// to Regina).  A file of that name is reached as './stdin'.
bool names_standard_input(std::string_view name) noexcept;

// Bytes read from a file in one buffer; data is null for an empty file.
struct FreeMemory {
  void operator()(char* data) const noexcept { std::free(data); }
};
struct WholeFile {
  std::unique_ptr<char, FreeMemory> data;
  std::size_t length = 0;
};

// Reads the file `name` (every byte; a NUL in the name names no file)
// into one buffer.  Standard input is read from where it stands to its
// end.  kOk, or kFile with the reason recorded ("-2" for no memory is
// kFailed).  A file longer than the process can hold is no memory.
Code read_whole_file(std::string_view name, WholeFile& out) noexcept;

// The same from an open descriptor that fstat said holds `expected` bytes
// when `regular` (fewer at the end is a file that shrank while read); any
// other descriptor is read to its end.  For the tests.
Code read_whole_descriptor(int fd, bool regular, std::uint64_t expected, std::string_view name,
                           WholeFile& out) noexcept;

// A file read a block at a time, the unread tail of each block carried to
// the front of the next: memory is kBlockSize, or twice the longest line
// when a line is longer.
inline constexpr std::size_t kBlockSize = std::size_t{1} << 20;

struct FileBlocks {
  int fd = -1;
  bool close_at_end = false;
  bool standard_input = false;
  bool regular = false;
  bool at_end = false;            // the file's end is in the buffer
  std::uint64_t expected = 0;     // a regular file's size when opened
  std::uint64_t base = 0;         // file offset of data[0]
  std::unique_ptr<char, FreeMemory> data;
  std::size_t capacity = 0;
  std::size_t length = 0;         // bytes in data
  std::string_view name;
};

// Opens `name` and passes its first `start` bytes (by seeking where the
// file allows it, reading otherwise).  kOk, kFile (reason recorded) or
// kFailed (no memory).
Code open_blocks(std::string_view name, std::uint64_t start, FileBlocks& blocks) noexcept;

// Drops the first `used` bytes of the buffer and reads more after the
// rest, growing the buffer when the rest fills it.  kOk (at_end tells
// whether the file's end was reached), kFile or kFailed.
Code next_block(FileBlocks& blocks, std::size_t used) noexcept;

// Leaves standard input, when it is what was read and can be positioned,
// at file offset `offset`: the next reader of it begins after what the
// call consumed, as after GNU grep -m.  Closes what open_blocks opened.
void finish_blocks(FileBlocks& blocks, std::uint64_t offset) noexcept;

// Writes `text` as the whole of the file `name` (created, or truncated).
// Standard output is not offered: the package writes nothing there.  kOk or kFile with the reason recorded.
Code write_whole_file(std::string_view name, std::string_view text) noexcept;

}  // namespace package
