// The package's file reading where a REXX program cannot reach: a file
// that shrinks between fstat and the end of reading, a read error, and a
// file a user may not read when the tests run as root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "package/source.h"
#include "pattern/budget.h"

namespace {

using package::Code;

// A fixture file of `text` in the test's temporary directory.
std::string make_file(const std::string& leaf, const std::string& text) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/tolmabin_source_" + std::to_string(getpid()) + leaf;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
  return path;
}

std::string failure() { return std::string(pattern::failure_text()); }

TEST(Source, WholeFileThatShrankIsRefused) {
  std::string path = make_file("shrank", "abc\n");
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  package::WholeFile file;
  pattern::begin_call();
  // fstat said 10 bytes; 4 are there when read.
  EXPECT_EQ(package::read_whole_descriptor(fd, true, 10, "f", file), Code::kFile);
  EXPECT_EQ(failure(), "FILE the file shrank while it was read: f");
  EXPECT_EQ(file.data, nullptr);
  ::close(fd);
  ::unlink(path.c_str());
}

TEST(Source, WholeFileThatGrewIsReadToItsEnd) {
  std::string path = make_file("grew", "abcdef");
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  package::WholeFile file;
  EXPECT_EQ(package::read_whole_descriptor(fd, true, 2, "f", file), Code::kOk);
  EXPECT_EQ(std::string(file.data.get(), file.length), "abcdef");
  ::close(fd);
  ::unlink(path.c_str());
}

// A file longer than the longest subject is refused before any read.
TEST(Source, WholeFileLongerThanASubjectIsRefused) {
  std::string path = make_file("long", "abc");
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  package::WholeFile file;
  pattern::begin_call();
  EXPECT_EQ(package::read_whole_descriptor(fd, true, std::uint64_t{1} << 31, "f", file), Code::kFailed);
  EXPECT_EQ(failure(), "TOOLONG file longer than 2147483647 bytes");
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 0);
  ::close(fd);
  ::unlink(path.c_str());
}

TEST(Source, ReadErrorIsRefused) {
  std::string path = make_file("error", "abc");
  int fd = ::open(path.c_str(), O_WRONLY);  // reads fail with EBADF
  ASSERT_GE(fd, 0);
  package::WholeFile file;
  pattern::begin_call();
  EXPECT_EQ(package::read_whole_descriptor(fd, true, 3, "f", file), Code::kFile);
  EXPECT_EQ(failure(), "FILE read error: f");
  package::FileBlocks blocks;
  blocks.fd = fd;
  blocks.name = "f";
  blocks.data.reset(static_cast<char*>(std::malloc(16)));
  blocks.capacity = 16;
  pattern::begin_call();
  EXPECT_EQ(package::next_block(blocks, 0), Code::kFile);
  EXPECT_EQ(failure(), "FILE read error: f");
  ::close(fd);
  ::unlink(path.c_str());
}

// Blocks of a file that is shorter than its size when opened: the block
// that meets the early end is refused, not taken as the last.
TEST(Source, BlocksOfAFileThatShrankAreRefused) {
  std::string path = make_file("blocks", std::string(100, 'a'));
  package::FileBlocks blocks;
  ASSERT_EQ(package::open_blocks(path, 0, blocks), Code::kOk);
  blocks.expected = 1000;
  pattern::begin_call();
  EXPECT_EQ(package::next_block(blocks, 0), Code::kFile);
  EXPECT_EQ(failure(), "FILE the file shrank while it was read: " + path);
  package::finish_blocks(blocks, 0);
  ::unlink(path.c_str());
}

// A line longer than the block: the buffer grows to hold it, and the
// carried tail comes first in the next block.
TEST(Source, BlocksCarryTheUnreadTail) {
  std::string text(package::kBlockSize + 10, 'x');
  std::string path = make_file("carry", text);
  package::FileBlocks blocks;
  ASSERT_EQ(package::open_blocks(path, 5, blocks), Code::kOk);
  ASSERT_EQ(package::next_block(blocks, 0), Code::kOk);
  EXPECT_EQ(blocks.length, package::kBlockSize);
  EXPECT_FALSE(blocks.at_end);
  ASSERT_EQ(package::next_block(blocks, 0), Code::kOk);
  EXPECT_EQ(blocks.length, text.size() - 5);
  EXPECT_EQ(blocks.base, 5u);
  EXPECT_TRUE(blocks.at_end);
  package::finish_blocks(blocks, blocks.base + blocks.length);
  ::unlink(path.c_str());
}

// No permission: a child that has given up root's power to read anything.
TEST(Source, NoPermission) {
  std::string path = make_file("private", "abc");
  ::chmod(path.c_str(), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
    package::WholeFile file;
    pattern::begin_call();
    Code read = package::read_whole_file(path, file);
    bool right = read == Code::kFile && failure() == "FILE no permission: " + path;
    ::_exit(right ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::unlink(path.c_str());
}

}  // namespace
