/*
 * Checks the names of hidden temporaries and the removal of old ones, using real files and folders
 * in a scratch directory. The removal tests mix entries that should go with near misses that must
 * stay. Contents are created first, then back-dated, and the removal runs last, because adding an
 * entry to a folder renews that folder's modification time.
 */
#include "platform/temporary_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace kartovan {
namespace {

// Makes the temporary of `name` in `folder` as the output files do.
std::string makeTemporary(const std::string& folder, const std::string& name) {
  const TemporaryName temporary = temporaryNameFor(name, longestNameIn(folder));
  std::string path = folder + "/" + temporary.pattern;
  // mkstemps replaces the six X's inside path itself, so the path returned is the file's real
  // name. The suffix length tells it how many bytes after the X's to leave alone: 4 for
  // "grid.grd".
  const int fd = ::mkstemps(path.data(), static_cast<int>(temporary.extension.size()));
  EXPECT_GE(fd, 0) << path;
  ::close(fd);
  return path;
}

// Sets both times two days back, twice the leftover age. The removal goes by the modification
// time, the second of the two.
void makeOld(const std::string& path) {
  const timespec times[2] = {{std::time(nullptr) - 2 * kLeftoverAgeSeconds, 0},
                             {std::time(nullptr) - 2 * kLeftoverAgeSeconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(TemporaryNames, AreHiddenKeepTheExtensionAndFitTheFolder) {
  // This name already fills the 255-byte limit, so its stem must be cut. The dots, marker and
  // random part take 17 bytes, which leaves 238 for a stem without extension and 234 with ".grd".
  const std::string longest(255, 'n');
  const struct {
    std::string name;
    std::string pattern;
  } cases[] = {
      {"grid.grd", ".grid.kartovan-XXXXXX.grd"},
      {"map", ".map.kartovan-XXXXXX"},
      {".hidden", "..hidden.kartovan-XXXXXX"},
      {longest.substr(0, 251) + ".grd", "." + longest.substr(0, 251 - 17) + ".kartovan-XXXXXX.grd"},
      {longest, "." + longest.substr(0, 238) + ".kartovan-XXXXXX"},
  };
  for (const auto& c : cases) {
    const TemporaryName name = temporaryNameFor(c.name, 255);
    EXPECT_EQ(name.pattern, c.pattern) << c.name;
    EXPECT_LE(name.pattern.size(), 255u) << c.name;
  }
}

TEST(TemporaryNames, OnlyThisProgramsOwnNamesAreRecognized) {
  ScratchDirectory dir;
  const std::string made = std::filesystem::path(makeTemporary(dir / "", "grid.grd")).filename().string();
  EXPECT_TRUE(isTemporaryNameOf(made, "grid.grd", 255)) << made;
  // A dataset folder's name holds no stem, so it matches whatever the output is called.
  EXPECT_TRUE(isTemporaryNameOf(".kartovan-dataset-Ab12Cd", "grid.grd", 255));
  // A user's own hidden files of the output's stem and extension are not ours.
  for (const char* other : {".grid.kartovan-Ab12Cd.txt", ".grids.kartovan-Ab12Cd.grd", ".grid.kartovan-Ab1-Cd.grd",
                            ".grid.kartovan-Ab12C.grd", "grid.kartovan-Ab12Cd.grd", ".grid.backup.grd",
                            ".grid.Ab12Cd.grd", ".kartovan-dataset-Ab12C", ".kartovan-dataset-Ab12Cde",
                            ".kartovan-Ab12Cd"}) {
    // Ab1-Cd has the right length but fails on its hyphen; Ab12C and Ab12Cde fail on length.
    EXPECT_FALSE(isTemporaryNameOf(other, "grid.grd", 255)) << other;
  }
}

TEST(TemporaryNames, LeftoversOlderThanADayGoAndNothingElse) {
  ScratchDirectory dir;
  const std::string old = makeTemporary(dir / "", "grid.grd");
  // Fits the same pattern as the file above and is kept for its age alone.
  const std::string recent = makeTemporary(dir / "", "grid.grd");
  const std::string otherOutput = makeTemporary(dir / "", "other.grd");
  const std::string notOurs = dir.write(".grid.no-ours.grd", "x");
  const std::string usersBackup = dir.write(".grid.backup.grd", "x");
  const std::string oldFolder = dir / ".kartovan-dataset-Ab12Cd";
  ASSERT_EQ(::mkdir(oldFolder.c_str(), 0700), 0);
  dir.write(".kartovan-dataset-Ab12Cd/grid.shp", "x");
  // Folders of the same name pattern that a run did not make: one anyone
  // may read (a user's own), one holding a folder.
  const std::string usersFolder = dir / ".kartovan-dataset-config";
  // "config" is six letters, so the name fits the pattern and the mode 0755 is what spares the
  // folder.
  ASSERT_EQ(::mkdir(usersFolder.c_str(), 0755), 0);
  dir.write(".kartovan-dataset-config/settings", "x");
  const std::string nestedFolder = dir / ".kartovan-dataset-Ef34Gh";
  ASSERT_EQ(::mkdir(nestedFolder.c_str(), 0700), 0);
  std::filesystem::create_directory(nestedFolder + "/inner");
  for (const std::string& path : {old, otherOutput, notOurs, usersBackup, oldFolder, usersFolder, nestedFolder}) {
    makeOld(path);
  }

  removeLeftoverTemporaries(dir / "", "grid.grd");
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_FALSE(std::filesystem::exists(oldFolder));
  for (const std::string& kept :
       {recent, otherOutput, notOurs, usersBackup, usersFolder + "/settings", nestedFolder + "/inner"}) {
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
  }
}

// In the system's temporary folder, where datasets written in place are
// made, only the old dataset folders go: no file, whatever its name.
TEST(TemporaryNames, InTheTemporaryFolderOnlyOldDatasetFoldersGo) {
  ScratchDirectory dir;
  const std::string fileTemporary = makeTemporary(dir / "", "grid.grd");
  const std::string oldFolder = dir / ".kartovan-dataset-Ab12Cd";
  const std::string recentFolder = dir / ".kartovan-dataset-Gh56Ij";
  const std::string usersFolder = dir / ".kartovan-dataset-config";
  ASSERT_EQ(::mkdir(oldFolder.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(recentFolder.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(usersFolder.c_str(), 0755), 0);
  dir.write(".kartovan-dataset-Ab12Cd/out.csv", "x");
  // A regular file under a dataset folder's name passes the name and age checks, but under such a
  // name only a directory is removed.
  const std::string oddFile = dir.write(".kartovan-dataset-Kl78Mn", "x");
  for (const std::string& path : {fileTemporary, oldFolder, usersFolder, oddFile}) makeOld(path);

  // No output name is given here, so entries without the dataset prefix are skipped, however old.
  removeLeftoverDatasetFolders(dir / "");
  EXPECT_FALSE(std::filesystem::exists(oldFolder));
  for (const std::string& kept : {fileTemporary, recentFolder, usersFolder, oddFile}) {
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
  }
}

}  // namespace
}  // namespace kartovan
