#include "package/source.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pattern/budget.h"

namespace package {

namespace {

// Reads are made in pieces of this size at most: a read of more than
// 2 GiB is cut by the kernel anyway, and a smaller one keeps a read error
// close to where it happened.
constexpr std::size_t kMostPerRead = std::size_t{1} << 30;
// The longest subject the package matches, and so the most a whole file
// or one line of PCREGrepBlock may hold: a longer one is refused as
// TOOLONG before it is read, and a device that never ends (/dev/zero)
// is read no further than that.
constexpr std::size_t kMostSubject = 2147483647;
constexpr std::string_view kFileTooLong = "file longer than 2147483647 bytes";
constexpr std::string_view kLineTooLong = "line longer than 2147483647 bytes";

// The room a file of unknown size (a pipe, a device, standard input) is
// first read into; it doubles when full.
constexpr std::size_t kFirstRoom = std::size_t{1} << 16;

// Every reason a file gives "10", in one table: the errno values that
// have a reason of their own, and the text for all the others.
struct Reason {
  int error;
  std::string_view text;
};
constexpr Reason kReasons[] = {
    {ENOENT, "no such file"},      {ENOTDIR, "no such file"},  {EISDIR, "a directory"},
    {EACCES, "no permission"},     {EPERM, "no permission"},   {ENAMETOOLONG, "name too long"},
    {ELOOP, "too many symbolic links"}, {ENOSPC, "no space left"}, {EROFS, "a read-only file system"},
};
constexpr std::string_view kReadError = "read error";
constexpr std::string_view kWriteError = "write error";
constexpr std::string_view kShrank = "the file shrank while it was read";

// Records "FILE reason: name".
Code file_failure(std::string_view reason, std::string_view name) noexcept {
  char text[192];
  std::size_t n = 0;
  auto put = [&](std::string_view part) {
    std::size_t room = sizeof text - n;
    std::size_t k = part.size() < room ? part.size() : room;
    std::memcpy(text + n, part.data(), k);
    n += k;
  };
  put(reason);
  put(": ");
  put(name);
  pattern::record_failure(pattern::Failure::kFile, std::string_view(text, n));
  return Code::kFile;
}

Code errno_failure(int error, std::string_view otherwise, std::string_view name) noexcept {
  if (error == ENOMEM) {
    pattern::record_no_memory();
    return Code::kFailed;
  }
  for (const Reason& reason : kReasons) {
    if (reason.error == error) return file_failure(reason.text, name);
  }
  return file_failure(otherwise, name);
}

// The name as a C string in `path`; false when it holds a NUL or does not fit.
bool to_path(std::string_view name, char (&path)[PATH_MAX]) noexcept {
  if (name.size() >= sizeof path || std::memchr(name.data(), '\0', name.size()) != nullptr) return false;
  std::memcpy(path, name.data(), name.size());
  path[name.size()] = '\0';
  return true;
}

// Opens `name` for reading, or gives standard input; tests for a directory
// before any read, so that the answer is the same on every system.
Code open_for_reading(std::string_view name, int& fd, bool& close_at_end, struct stat& info) noexcept {
  close_at_end = false;
  if (names_standard_input(name)) {
    fd = STDIN_FILENO;
  } else {
    char path[PATH_MAX];
    if (name.empty()) return file_failure("no such file", name);
    if (!to_path(name, path)) {
      return file_failure(name.size() >= PATH_MAX ? "name too long" : "no such file", name);
    }
    do fd = ::open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno_failure(errno, kReadError, name);
    close_at_end = true;
  }
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    if (close_at_end) ::close(fd);
    return errno_failure(error, kReadError, name);
  }
  if (S_ISDIR(info.st_mode)) {
    if (close_at_end) ::close(fd);
    return file_failure("a directory", name);
  }
  return Code::kOk;
}

// One read of up to `size` bytes, retried on EINTR: the count, 0 at the
// end, -1 with errno on an error.
ssize_t read_some(int fd, char* into, std::size_t size) noexcept {
  ssize_t got;
  do got = ::read(fd, into, size < kMostPerRead ? size : kMostPerRead);
  while (got < 0 && errno == EINTR);
  return got;
}

// Grows a malloc'd buffer to `capacity`; false when memory runs out (the
// buffer is kept as it was).
bool grow(std::unique_ptr<char, FreeMemory>& data, std::size_t& capacity, std::size_t wanted) noexcept {
  void* bigger = std::realloc(data.get(), wanted);
  if (bigger == nullptr) return false;
  (void)data.release();
  data.reset(static_cast<char*>(bigger));
  capacity = wanted;
  return true;
}

// A large file is read into memory aligned to, and asked to be backed by,
// huge pages where the system gives them on request: reading it then
// faults in one page per 2 MiB instead of one per 4 KiB, which was most of
// the kernel's time in a chain of calls over 50 MB files.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeFrom = 4 * kHugePage;

bool allocate_huge(std::unique_ptr<char, FreeMemory>& data, std::size_t& capacity, std::size_t wanted) noexcept {
  void* memory = nullptr;
  if (posix_memalign(&memory, kHugePage, wanted) != 0) return false;
#ifdef MADV_HUGEPAGE
  std::size_t whole = wanted / kHugePage * kHugePage;
  if (whole != 0) (void)::madvise(memory, whole, MADV_HUGEPAGE);  // advice only: refused is fine
#endif
  data.reset(static_cast<char*>(memory));
  capacity = wanted;
  return true;
}

Code too_long(std::string_view what) noexcept {
  pattern::record_failure(pattern::Failure::kTooLong, what);
  return Code::kFailed;
}

Code no_memory() noexcept {
  pattern::record_no_memory();
  return Code::kFailed;
}

}  // namespace

bool names_standard_input(std::string_view name) noexcept { return name == "<stdin>" || name == "stdin"; }

Code read_whole_descriptor(int fd, bool regular, std::uint64_t expected, std::string_view name,
                           WholeFile& out) noexcept {
  out = WholeFile{};
  if (regular && expected > kMostSubject) return too_long(kFileTooLong);
  // A regular file is read into room for its size and one byte more, so
  // that the end is seen without growing the buffer; anything else starts
  // small and doubles.
  std::size_t capacity = 0;
  std::size_t wanted = regular ? static_cast<std::size_t>(expected) + 1 : kFirstRoom;
  std::unique_ptr<char, FreeMemory> data;
  if (!(wanted >= kHugeFrom ? allocate_huge(data, capacity, wanted) : grow(data, capacity, wanted))) {
    return no_memory();
  }
  std::size_t length = 0;
  for (;;) {
    if (length == capacity) {
      if (length > kMostSubject) return too_long(kFileTooLong);
      // One byte past the most, so that a file of exactly that size is seen to end.
      std::size_t doubled = capacity <= kMostSubject / 2 ? capacity * 2 : kMostSubject + 1;
      if (!grow(data, capacity, doubled)) return no_memory();
    }
    ssize_t got = read_some(fd, data.get() + length, capacity - length);
    if (got < 0) return errno_failure(errno, kReadError, name);
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  if (regular && length < expected) return file_failure(kShrank, name);
  out.data = std::move(data);
  out.length = length;
  return Code::kOk;
}

Code read_whole_file(std::string_view name, WholeFile& out) noexcept {
  int fd = -1;
  bool close_at_end = false;
  struct stat info;
  Code opened = open_for_reading(name, fd, close_at_end, info);
  if (opened != Code::kOk) return opened;
  bool regular = S_ISREG(info.st_mode);
  std::uint64_t expected = regular ? static_cast<std::uint64_t>(info.st_size) : 0;
  // Standard input may stand anywhere in a regular file: what is left.
  if (regular && !close_at_end) {
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    expected = at >= 0 && static_cast<std::uint64_t>(at) <= expected ? expected - static_cast<std::uint64_t>(at) : 0;
  }
  Code read = read_whole_descriptor(fd, regular, expected, name, out);
  if (close_at_end) ::close(fd);
  return read;
}

Code open_blocks(std::string_view name, std::uint64_t start, FileBlocks& blocks) noexcept {
  blocks.name = name;
  struct stat info;
  Code opened = open_for_reading(name, blocks.fd, blocks.close_at_end, info);
  if (opened != Code::kOk) return opened;
  blocks.standard_input = !blocks.close_at_end;
  blocks.regular = S_ISREG(info.st_mode);
  blocks.expected = blocks.regular ? static_cast<std::uint64_t>(info.st_size) : 0;
  if (!grow(blocks.data, blocks.capacity, kBlockSize)) return no_memory();
  // Positions count from where the file is read from: its first byte, or
  // where standard input stands.
  std::uint64_t origin = 0;
  if (blocks.standard_input) {
    off_t at = ::lseek(blocks.fd, 0, SEEK_CUR);
    if (at >= 0) origin = static_cast<std::uint64_t>(at);
  }
  blocks.base = start;
  if (blocks.regular) {
    if (start > blocks.expected - (origin < blocks.expected ? origin : blocks.expected)) {
      blocks.at_end = true;  // a start past the end reads nothing
      return Code::kOk;
    }
    if (::lseek(blocks.fd, static_cast<off_t>(origin + start), SEEK_SET) < 0) {
      return errno_failure(errno, kReadError, name);
    }
    blocks.expected -= origin;
    return Code::kOk;
  }
  // A pipe or a device: what is passed is read and dropped.
  std::uint64_t left = start;
  while (left > 0) {
    ssize_t got = read_some(blocks.fd, blocks.data.get(), left < blocks.capacity ? left : blocks.capacity);
    if (got < 0) return errno_failure(errno, kReadError, name);
    if (got == 0) {
      blocks.at_end = true;
      break;
    }
    left -= static_cast<std::uint64_t>(got);
  }
  return Code::kOk;
}

Code next_block(FileBlocks& blocks, std::size_t used) noexcept {
  std::size_t kept = blocks.length - used;
  if (used > 0 && kept > 0) std::memmove(blocks.data.get(), blocks.data.get() + used, kept);
  blocks.length = kept;
  blocks.base += used;
  if (blocks.at_end) return Code::kOk;
  // A line longer than the buffer: room for twice as much.
  if (kept == blocks.capacity) {
    if (kept > kMostSubject) return too_long(kLineTooLong);
    std::size_t doubled = blocks.capacity <= kMostSubject / 2 ? blocks.capacity * 2 : kMostSubject + 1;
    if (!grow(blocks.data, blocks.capacity, doubled)) return no_memory();
  }
  // A file fills the buffer.  A pipe gives what it has: its lines are
  // matched as soon as a line end has come (a limit met on the first lines
  // then waits for no more input), but reading goes on while no line end
  // came, so that a long line is not scanned again after every small read.
  while (blocks.length < blocks.capacity) {
    ssize_t got = read_some(blocks.fd, blocks.data.get() + blocks.length, blocks.capacity - blocks.length);
    if (got < 0) return errno_failure(errno, kReadError, blocks.name);
    if (got == 0) {
      blocks.at_end = true;
      if (blocks.regular && blocks.base + blocks.length < blocks.expected) return file_failure(kShrank, blocks.name);
      break;
    }
    const char* fresh = blocks.data.get() + blocks.length;
    blocks.length += static_cast<std::size_t>(got);
    if (!blocks.regular && std::memchr(fresh, '\n', static_cast<std::size_t>(got)) != nullptr) break;
  }
  return Code::kOk;
}

void finish_blocks(FileBlocks& blocks, std::uint64_t offset) noexcept {
  if (blocks.fd < 0) return;
  if (blocks.standard_input && blocks.regular) {
    off_t at = ::lseek(blocks.fd, 0, SEEK_CUR);
    std::uint64_t read_to = blocks.base + blocks.length;
    if (at >= 0 && read_to >= offset) ::lseek(blocks.fd, at - static_cast<off_t>(read_to - offset), SEEK_SET);
  }
  if (blocks.close_at_end) ::close(blocks.fd);
  blocks.fd = -1;
}

Code write_whole_file(std::string_view name, std::string_view text) noexcept {
  char path[PATH_MAX];
  if (name.empty()) return file_failure("no such file", name);
  if (!to_path(name, path)) return file_failure(name.size() >= PATH_MAX ? "name too long" : "no such file", name);
  int fd;
  do fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno_failure(errno, kWriteError, name);
  std::size_t written = 0;
  while (written < text.size()) {
    std::size_t piece = text.size() - written < kMostPerRead ? text.size() - written : kMostPerRead;
    ssize_t put = ::write(fd, text.data() + written, piece);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      int error = put < 0 ? errno : EIO;
      ::close(fd);
      return errno_failure(error, kWriteError, name);
    }
    written += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) return errno_failure(errno, kWriteError, name);
  return Code::kOk;
}

}  // namespace package
