#include "tools/crs_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/scratch_directory.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {
namespace {

const std::string kWkt = "PROJCRS[\"WGS 84 / UTM zone 32N\"]";

// A grid-save file of `rows` rows of node records, its last record `last`.
std::string gridBytes(int rows, const std::string& last = "1.5,2") {
  std::string bytes = "\"Title\"\r\n0,1,0,1,0,1,1,0,0,0,0,0,0,3,0,3,1,2,1,0,10,8\r\n";
  for (int i = 0; i < rows * 3 - 1; ++i) bytes += "0.25,1\r\n";
  return bytes + last + "\r\n";
}

TEST(CrsFile, AppliesOnlyToTheBytesItWasWrittenFor) {
  ScratchDirectory scratch;
  const std::string grid = scratch / "g.grd";
  // The file is written for the temporary that is then renamed to the grid.
  const std::string temporary = scratch.write(".g.tmp.grd", gridBytes(3));
  writeCrsFile(grid, temporary, kWkt);
  std::filesystem::rename(temporary, grid);
  CrsFileReading reading = readCrsFile(grid);
  EXPECT_TRUE(reading.present);
  EXPECT_FALSE(reading.stale);
  EXPECT_EQ(reading.wkt, kWkt);

  // Each rewrite of the grid-save file makes the CRS file stale: another
  // size, the same size with another header, the same size with other last
  // values, a large file changed only at its end.
  const struct {
    const char* what;
    std::string bytes;
  } rewrites[] = {
      {"another size", gridBytes(4)},
      {"another header", [] {
         std::string b = gridBytes(3);
         b[3] = 'X';
         return b;
       }()},
      {"other last values", gridBytes(3, "1.6,2")},
      {"a long file's end", gridBytes(2000, "9.5,1")},
  };
  scratch.write("long.tmp", gridBytes(2000));
  for (const auto& rewrite : rewrites) {
    const bool longFile = std::string(rewrite.what) == "a long file's end";
    writeCrsFile(grid, longFile ? scratch / "long.tmp" : scratch.write("same.tmp", gridBytes(3)), kWkt);
    scratch.write("g.grd", rewrite.bytes);
    reading = readCrsFile(grid);
    EXPECT_TRUE(reading.present) << rewrite.what;
    EXPECT_TRUE(reading.stale) << rewrite.what;
    EXPECT_EQ(reading.wkt, "") << rewrite.what;
  }

  // A warning in one line naming the CRS file, and no system.
  std::ostringstream warnings;
  EXPECT_EQ(coordinateSystemOfGrid(grid, warnings, "kartovan-tools export"), "");
  EXPECT_EQ(warnings.str().find("kartovan-tools export: " + crsFilePathFor(grid)), 0u) << warnings.str();
  EXPECT_EQ(warnings.str().find('\n'), warnings.str().size() - 1) << warnings.str();
}

TEST(CrsFile, ADamagedOrMissingFileGivesNoSystem) {
  ScratchDirectory scratch;
  const std::string grid = scratch.write("g.grd", gridBytes(3));
  EXPECT_FALSE(readCrsFile(grid).present);
  std::ostringstream warnings;
  EXPECT_EQ(coordinateSystemOfGrid(grid, warnings, "x"), "");
  EXPECT_EQ(warnings.str(), "");

  const std::string good = crsFileText(*fingerprintOf(grid), kWkt);
  for (const std::string& damaged : {std::string(), good.substr(0, good.find(kWkt)), "size 1\n" + good,
                                    good.substr(good.find('\n') + 1)}) {
    scratch.write("g.grd.crs", damaged);
    const CrsFileReading reading = readCrsFile(grid);
    EXPECT_TRUE(reading.stale) << damaged;
    EXPECT_EQ(reading.wkt, "") << damaged;
  }
  scratch.write("g.grd.crs", good);
  EXPECT_EQ(readCrsFile(grid).wkt, kWkt);
  removeCrsFile(grid);
  EXPECT_FALSE(readCrsFile(grid).present);
  removeCrsFile(grid);  // none left: nothing to do
}

}  // namespace
}  // namespace kartovan::tools
