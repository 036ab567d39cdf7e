/*
 * Runs OutputFile against real files in a scratch directory and looks at the disk before and after
 * commit(). Regular targets go through a temporary file and a rename, while a FIFO and /dev/full
 * take the branch that writes in place. A failing run is imitated by destroying the object without
 * commit().
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "fields/program_error.h"
#include "support/scratch_directory.h"

namespace kartovan {
namespace {

namespace fs = std::filesystem;

// The iterator leaves out only "." and "..", so a leftover temporary file, whose name begins with
// a dot, is counted.
std::size_t entriesIn(const ScratchDirectory& dir) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir / "")) ++count;
  return count;
}

TEST(OutputFileTest, TheTargetChangesOnlyAtTheCommit) {
  ScratchDirectory dir;
  const std::string target = dir.write("map.out", "old");
  {
    OutputFile file(target);
    EXPECT_FALSE(file.writesInPlace());
    EXPECT_EQ(fs::path(file.temporaryPath()).parent_path(), fs::path(target).parent_path());
    const std::string name = fs::path(file.temporaryPath()).filename().string();
    // The fixed parts take 14 and 4 characters; the 6 left of 24 are those mkostemps() fills in.
    EXPECT_TRUE(name.starts_with(".map.kartovan-") && name.ends_with(".out") && name.size() == 24) << name;
    file.write("new bytes");
    file.close();
    // close() flushes without renaming; the close() inside commit() then finds no sink and
    // returns.
    EXPECT_EQ(ScratchDirectory::contentOf(target), "old");
    file.commit();
  }
  EXPECT_EQ(ScratchDirectory::contentOf(target), "new bytes");
  EXPECT_EQ(entriesIn(dir), 1u);
}

// Each unnamed OutputFile dies at the end of its statement, so its destructor runs uncommitted.
TEST(OutputFileTest, AnUncommittedFileLeavesNoTraceAndTheOldFileAsItWas) {
  ScratchDirectory dir;
  const std::string target = dir.write("grid.grd", "old");
  { OutputFile(target).write("half a grid"); }
  { OutputFile(dir / "new.grd").write("half a grid"); }
  EXPECT_EQ(ScratchDirectory::contentOf(target), "old");
  EXPECT_FALSE(fs::exists(dir / "new.grd"));
  EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(OutputFileTest, AReplacedFileKeepsItsPermissions) {
  ScratchDirectory dir;
  const std::string target = dir.write("grid.grd", "old");
  // mkostemps() creates with 0600, so 0640 at the end shows that fchmod() was applied.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  OutputFile file(target);
  file.write("new");
  file.commit();
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(OutputFileTest, ALinkKeepsPointingAtTheReplacedFile) {
  ScratchDirectory dir;
  const std::string real = dir.write("real.grd", "old");
  fs::create_symlink(real, dir / "link.grd");
  // Renaming over link.grd itself would replace the link, so the target is resolved first.
  OutputFile file(dir / "link.grd");
  file.write("new");
  file.commit();
  EXPECT_TRUE(fs::is_symlink(dir / "link.grd"));
  EXPECT_EQ(ScratchDirectory::contentOf(real), "new");
}

TEST(OutputFileTest, AFifoIsWrittenInPlaceWithoutATemporaryFile) {
  ScratchDirectory dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Without a reader the constructor's open would wait for good in this one thread; O_NONBLOCK
  // lets the reader open first.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    OutputFile file(fifo);
    EXPECT_TRUE(file.writesInPlace());
    file.write("bytes");
    file.commit();
  }
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 5);
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(OutputFileTest, DeviceFailuresAreTheProgramsErrorCodes) {
  {
    OutputFile full("/dev/full");
    EXPECT_TRUE(full.writesInPlace());
    try {
      full.write("x");
      ADD_FAILURE() << "/dev/full took a byte";
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.code(), error_code::kDiskFull);
    }
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  ScratchDirectory dir;
  try {
    // The constructor makes the temporary file, so the missing folder is reported before any
    // write.
    OutputFile missing(dir / "no-such-folder/map.out");
    ADD_FAILURE() << "created in a missing folder";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), error_code::kFileNotFound);
  }
}

}  // namespace
}  // namespace kartovan
