/*
 * Drives PosixFileSystem and the streams it opens against real files, links, folders and
 * /dev/full, with a new scratch directory for each test. The reading tests pick sizes and offsets
 * around the reader's 64 KiB chunk, so that refills, dropped bytes and seeks happen where a wrong
 * index would show. The failure tests compare the number of the thrown ProgramError, which ties
 * together the name check, the system call and the errno mapping. Two tests change limits of the
 * whole process, the umask and the file size, and must put them back.
 */
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fields/program_error.h"
#include "support/error_code_of.h"
#include "support/scratch_directory.h"

namespace kartovan {
namespace {

// Has to equal kChunkSize of the reader, which is out of reach in an unnamed namespace; with
// another value the tests below would still pass but miss the chunk boundaries.
constexpr std::size_t kChunk = 64 * 1024;

// Bytes that differ from their neighbours, so an off-by-one shows.
std::string patternOf(std::size_t size) {
  std::string bytes(size, '\0');
  // i * 7 alone repeats every 256 bytes, which would make bytes a whole chunk apart equal. The i /
  // 251 term shifts the pattern: byte 0 is 0, while byte 65536 gives 0 + 261, which is 5 after the
  // mask.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// Unsigned like the result of peek(), so a byte 0xFF compares as 255 and not as the -1 that means
// the end.
int byteAt(const std::string& bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

class PosixFileSystemTest : public ::testing::Test {
 protected:
  PosixFileSystem files;
  ScratchDirectory dir;
};

TEST_F(PosixFileSystemTest, ReadsEveryByteInOrderAcrossChunks) {
  // Two full chunks and a rest of 123 bytes; the end is known only when a further read returns 0.
  const std::string bytes = patternOf(2 * kChunk + 123);
  auto input = files.openForReading(dir.write("points.dat", bytes));
  std::string read;
  while (input->peek() >= 0) {
    read += static_cast<char>(input->peek());
    input->advance();
  }
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(input->peek(), -1);
  EXPECT_EQ(input->peek(5), -1);
  input->close();
}

TEST_F(PosixFileSystemTest, LooksAheadAcrossTheChunkBoundaryAndBeyond) {
  const std::string bytes = patternOf(3 * kChunk + 10);
  auto input = files.openForReading(dir.write("points.dat", bytes));
  // Leaves 3 bytes unread in the buffer. The peek(5) below then drops the 65533 passed bytes,
  // moves those 3 to the front and reads the next chunk behind them.
  input->advance(kChunk - 3);
  // Just short of the first chunk's end, look into the second and third.
  EXPECT_EQ(input->peek(0), byteAt(bytes, kChunk - 3));
  EXPECT_EQ(input->peek(5), byteAt(bytes, kChunk + 2));
  EXPECT_EQ(input->peek(2 * kChunk), byteAt(bytes, 3 * kChunk - 3));
  // Position kChunk - 3 plus 2 * kChunk + 12 is 3 * kChunk + 9, the last byte of the file; one
  // further is the end.
  EXPECT_EQ(input->peek(2 * kChunk + 12), byteAt(bytes, 3 * kChunk + 9));
  EXPECT_EQ(input->peek(2 * kChunk + 13), -1);
  // What was looked at stays right after moving on.
  input->advance(4);
  // Looking ahead must not move the position: kChunk - 3 plus 4 is kChunk + 1, however far the
  // peeks went.
  EXPECT_EQ(input->peek(0), byteAt(bytes, kChunk + 1));
  EXPECT_EQ(input->peek(kChunk), byteAt(bytes, 2 * kChunk + 1));
}

TEST_F(PosixFileSystemTest, AdvancesPastBytesNeverLookedAt) {
  const std::string bytes = patternOf(3 * kChunk);
  auto input = files.openForReading(dir.write("points.dat", bytes));
  // Nothing is buffered yet, so advance() goes chunk by chunk: the first is used up whole, and the
  // remaining 32768 become the position in the second.
  input->advance(kChunk + kChunk / 2);
  EXPECT_EQ(input->peek(), byteAt(bytes, kChunk + kChunk / 2));
  input->advance(kChunk);
  EXPECT_EQ(input->peek(), byteAt(bytes, 2 * kChunk + kChunk / 2));
  // Moving past the end is no error; the position stops behind the last byte.
  input->advance(10 * kChunk);
  EXPECT_EQ(input->peek(), -1);
}

TEST_F(PosixFileSystemTest, MovesToOffsetsItGaveWithinAndBeyondWhatItHolds) {
  const std::string bytes = patternOf(4 * kChunk + 77);
  auto input = files.openForReading(dir.write("grid.grd", bytes));
  // Offsets taken while reading forward: in the first chunk, after the
  // passed bytes were dropped, and at the end.
  std::vector<std::size_t> offsets;
  // Gives the offsets 100, 65636, 131177, 153022 and, since the last step would pass the end, the
  // file size 262221.
  for (const std::size_t step : {std::size_t{100}, kChunk, kChunk + 5, kChunk / 3, 2 * kChunk}) {
    input->advance(step);
    input->peek(kChunk);  // reads on, dropping what was passed
    ASSERT_TRUE(input->offset());
    offsets.push_back(static_cast<std::size_t>(*input->offset()));
  }
  EXPECT_EQ(offsets.back(), bytes.size());
  EXPECT_EQ(input->peek(), -1);
  // Back and forth: each move reads the byte of the file at that offset,
  // and reading goes on from it across the chunks.
  for (const std::size_t offset : {offsets[1], offsets[0], offsets[3], offsets[2], std::size_t{0}, offsets[3] + 1}) {
    // A target outside the buffer empties it, clears the end mark and makes the next read 2 KiB.
    // The look 98304 bytes ahead then needs that short read and full chunks after it, joined
    // without a gap.
    ASSERT_TRUE(input->seek(offset));
    EXPECT_EQ(*input->offset(), offset);
    for (std::size_t ahead : {std::size_t{0}, std::size_t{1}, 3 * kChunk / 2}) {
      const int expected = offset + ahead < bytes.size() ? byteAt(bytes, offset + ahead) : -1;
      EXPECT_EQ(input->peek(ahead), expected) << offset << "+" << ahead;
    }
    input->advance(kChunk + 9);
    EXPECT_EQ(input->peek(), offset + kChunk + 9 < bytes.size() ? byteAt(bytes, offset + kChunk + 9) : -1);
  }
  // The version stays while the file does and changes with its bytes.
  const std::optional<FileVersion> version = input->version();
  ASSERT_TRUE(version);
  EXPECT_EQ(files.openForReading(dir / "grid.grd")->version(), version);
  // One byte shorter, so the size tells the versions apart even if both writes fall on the same
  // timestamp.
  dir.write("grid.grd", bytes.substr(1));
  EXPECT_NE(files.openForReading(dir / "grid.grd")->version(), version);
  input->close();
  // On a closed file offset() and seek() answer with nothing and false, whereas peek() throws.
  EXPECT_FALSE(input->offset());
  EXPECT_FALSE(input->seek(0));
}

TEST_F(PosixFileSystemTest, EmptyFileEndsAtOnceAndClosedFileIsNotOpen) {
  auto input = files.openForReading(dir.write("empty.dat", ""));
  EXPECT_EQ(input->peek(), -1);
  input->close();
  // The open check comes before the end mark, so a closed file is reported as an error and not as
  // ended.
  EXPECT_EQ(codeOf([&] { input->peek(); }), 52);
  EXPECT_NO_THROW(input->close());
}

TEST_F(PosixFileSystemTest, OpeningForReadingReportsWhyItFailed) {
  const std::string plainFile = dir.write("plain.dat", "1,2,3\r\n");
  std::filesystem::create_directory(dir / "folder");
  // The folder opens without an error and is caught by the fstat() after it. The last name needs
  // its length of 11 given, since a plain literal would stop at the NUL and name "plain.dat".
  const struct {
    std::string filespec;
    int code;
  } cases[] = {
      {dir / "missing.dat", 53},
      {dir / "no-folder/points.dat", 53},
      {plainFile + "/points.dat", 53},  // a file used as a folder
      {dir / "folder", 52},             // a folder is not read as an empty file
      {"", 52},
      {dir / std::string(300, 'n'), 52},
      {std::string("plain.dat\0x", 11), 52},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codeOf([&] { files.openForReading(c.filespec); }), c.code) << c.filespec;
  }
}

TEST_F(PosixFileSystemTest, CreateWritesAllBytesAndReplacesAnOldFile) {
  const std::string path = dir.write("grid.sav", std::string(5000, 'x'));
  const std::string bytes = patternOf(3 * kChunk + 77);
  auto output = files.create(path);
  // The sink keeps no buffer, so each call goes to the system at once and the second part must
  // continue at byte 10.
  output->write(bytes.substr(0, 10));
  output->write(bytes.substr(10));
  output->close();
  EXPECT_EQ(ScratchDirectory::contentOf(path), bytes);
  EXPECT_EQ(codeOf([&] { output->write("more"); }), 52);
}

TEST_F(PosixFileSystemTest, CreatedFileGetsReadWritePermissionsLessTheUmask) {
  // 0666 without the bits of 022 is 0644. The umask belongs to the whole process, so the old one
  // is set again right after the file is made.
  const mode_t previous = ::umask(022);
  files.create(dir / "map.txt")->close();
  ::umask(previous);
  struct stat status {};
  ASSERT_EQ(::stat((dir / "map.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(PosixFileSystemTest, CreatingReportsWhyItFailed) {
  std::filesystem::create_directory(dir / "folder");
  // Unlike reading, opening a folder for writing is refused by the system itself, so create()
  // needs no check of the file type.
  const struct {
    std::string filespec;
    int code;
  } cases[] = {
      {dir / "no-folder/grid.sav", 53},
      {dir / "folder", 52},
      {"", 52},
      {dir / std::string(300, 'n'), 52},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codeOf([&] { files.create(c.filespec); }), c.code) << c.filespec;
  }
}

TEST_F(PosixFileSystemTest, CreatingInAReadOnlyFolderIsWriteProtected) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permission bits do not stop root; EACCES and EROFS on create are covered by the errno table test";
  }
  const std::string folder = dir / "locked";
  std::filesystem::create_directory(folder);
  // The execute bit keeps the folder passable, so it is the missing write permission that stops
  // the new file.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(codeOf([&] { files.create(folder + "/grid.sav"); }), 70);
}

TEST_F(PosixFileSystemTest, WritingToAFullDiskIsDiskFull) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  auto output = files.create("/dev/full");
  // The error comes out of write() because nothing is held back for close().
  EXPECT_EQ(codeOf([&] { output->write("ERROR"); }), 61);
}

TEST_F(PosixFileSystemTest, FileSizeLimitKeepsTheBytesThatFitAndIsDiskFull) {
  // Past the limit the system takes part of a write and then refuses: the
  // part must land exactly once, in order, before the error.
  constexpr rlim_t kLimit = 100000;
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  // A hard limit below kLimit would make the setrlimit() call fail.
  if (previous.rlim_max != RLIM_INFINITY && previous.rlim_max < kLimit) GTEST_SKIP() << "file size already limited";
  const std::string path = dir / "grid.sav";
  const std::string bytes = patternOf(150000);
  auto output = files.create(path);
  // By default SIGXFSZ ends the process; ignored, it lets the write return an error that can be
  // mapped.
  void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  // Only the soft limit goes down, since an unprivileged process could not raise the hard one
  // again.
  limited.rlim_cur = kLimit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The first system call takes 100000 bytes; the loop retries with the other 50000 and is
  // refused. The code is kept and checked only after the limit and the handler are restored.
  const int code = codeOf([&] { output->write(bytes); });
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(code, 61);
  output->close();
  EXPECT_EQ(ScratchDirectory::contentOf(path), bytes.substr(0, kLimit));
}

TEST_F(PosixFileSystemTest, SameFileByTextLinkOrOtherPath) {
  const std::string points = dir.write("points.dat", "1");
  // Same content as points.dat, to show that device and inode decide and not the bytes.
  const std::string other = dir.write("other.dat", "1");
  std::filesystem::create_symlink(points, dir / "alias.dat");
  std::filesystem::create_hard_link(points, dir / "hard.dat");
  std::filesystem::create_directory(dir / "sub");

  EXPECT_TRUE(files.sameFile(points, points));
  EXPECT_TRUE(files.sameFile("never-made.sav", "never-made.sav"));
  EXPECT_TRUE(files.sameFile(points, dir / "./points.dat"));
  EXPECT_TRUE(files.sameFile(dir / "sub/../points.dat", points));
  EXPECT_TRUE(files.sameFile(dir / "alias.dat", points));
  EXPECT_TRUE(files.sameFile(points, dir / "hard.dat"));

  EXPECT_FALSE(files.sameFile(points, other));
  EXPECT_FALSE(files.sameFile(points, dir / "missing.dat"));
  // Equal texts match without a look at the disk, but two spellings of a missing file cannot be
  // compared by inode and count as different.
  EXPECT_FALSE(files.sameFile(dir / "missing.dat", dir / "./missing.dat"));
}

TEST_F(PosixFileSystemTest, FilespecsReachTheSystemUnexpanded) {
  // A name with shell characters is a name, not a pattern or a variable.
  const std::string odd = dir / "$HOME *?~.dat";
  files.create(odd)->close();
  EXPECT_TRUE(std::filesystem::exists(odd));
  // The file just made would match this pattern, so finding nothing shows that it was not
  // expanded.
  EXPECT_EQ(codeOf([&] { files.openForReading(dir / "*.dat"); }), 53);
}

}  // namespace
}  // namespace kartovan
