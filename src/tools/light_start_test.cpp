#include "tools/light_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace kartovan::tools {
namespace {

TEST(LightStart, OnlyCommandLinesWithoutGdalOrCairoRunInTheSmallProgram) {
  struct Case {
    std::vector<std::string> arguments;
    bool small;
  };
  const Case cases[] = {
      {{"--version"}, true},
      {{"--help"}, false},
      {{}, false},
      {{"map", "a.grd", "-o", "a.map", "--chars-per-panel", "132"}, true},
      {{"map", "--help"}, false},
      {{"grid", "points.txt", "-o", "a.grd", "--title", "Davis", "--radius", "5"}, true},
      {{"grid", "points", "--output=a.grd", "--algorithm=1"}, true},
      // The values of --limits may look like options or file names.
      {{"grid", "--limits", "-120", "30.5", "-110", "x.csv", "points.txt", "-o", "a.grd"}, true},
      {{"grid", "--projection", "utm", "--central-meridian", "96", "cities.TXT", "-o", "a.grd"}, true},
      // A file GDAL may read as vectors, a field option, an option the small
      // program does not know, or no file at all: the complete companion decides.
      {{"grid", "points.csv", "-o", "a.grd"}, false},
      {{"grid", "points.xyz", "-o", "a.grd"}, false},
      {{"grid", "points.txt", "-o", "a.grd", "--z-field", "pop"}, false},
      {{"grid", "points.txt", "-o", "a.grd", "--s-srs", "EPSG:4326"}, false},
      {{"grid", "points.txt", "-o", "a.grd", "--limits=1"}, false},
      {{"grid", "-o", "a.grd"}, false},
      {{"grid", "a.txt", "b.txt", "-o", "a.grd"}, false},
      {{"grid", "words.txt", "-o", "a.grd"}, false},
      {{"grid", "points.txt", "-o", "a.grd", "--help"}, false},
      {{"export", "a.grd", "-o", "a.tif"}, false},
      {{"contours", "a.grd", "-o", "a.gpkg", "--bands"}, false},
      {{"picture", "a.grd", "-o", "a.png"}, false},
      {{"preview", "a.prn", "-o", "a.pdf"}, false},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.arguments) line += a + " ";
    EXPECT_EQ(runsWithoutGis(c.arguments, [](const std::string& path) { return path != "words.txt"; }), c.small)
        << line;
  }
}

TEST(LightStart, AControlPointFileOfPlainNumbersIsReadInTheSmallProgram) {
  ScratchDirectory scratch;
  EXPECT_TRUE(holdsPlainNumbers(scratch.write("p.txt", "32.45 -99.74 113888\r\n1.5E+03,2,3\r\n\x1a")));
  EXPECT_TRUE(holdsPlainNumbers(scratch.write("empty.txt", "")));
  // A raster GDAL knows by its content, a title or header line, a NUL byte:
  // the complete companion reads them.
  EXPECT_FALSE(holdsPlainNumbers(scratch.write("grid.txt", "ncols 2\nnrows 2\nxllcorner 0\n")));
  EXPECT_FALSE(holdsPlainNumbers(scratch.write("tiff", std::string("II*\0\x08\0\0\0", 8))));
  EXPECT_FALSE(holdsPlainNumbers(scratch.write("nul.txt", std::string("1 2 3\0", 6))));
  EXPECT_FALSE(holdsPlainNumbers(scratch / "missing.txt"));
}

}  // namespace
}  // namespace kartovan::tools
