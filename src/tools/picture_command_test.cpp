// The subcommands that draw, run through the command line as a script
// runs them: what they write, and how they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cairo/colour_ramp.h"
#include "projection/utm.h"
#include "support/pdf_words.h"
#include "support/png_pixels.h"
#include "support/scratch_directory.h"
#include "tools/command_table.h"
#include "tools/exit_status.h"

namespace kartovan::tools {
namespace {

struct Outcome {
  int status;
  std::string err;
};

Outcome run(std::vector<std::string> arguments) {
  CommandContext context;
  std::ostringstream out, err;
  const int status = runCommandLine(arguments, context, out, err);
  return {status, err.str()};
}

// Two rows of three columns, 10 units apart at 100 units per inch (cells of
// 0.1 inch), Z from 0 to 20 (classes 1 unit wide from 0): row 1 holds
// nodes of classes 0 and 10 and an undefined node, row 2 classes 19, 5 and
// 20. As on the character map, a cell shows the segment from its node to
// the next, and a one-cell segment towards an undefined node is undefined.
const std::string kGridSave =
    "\"Picture\"\r\n0,20,0,10,0,20,100,0,0,0,0,0,0,2,0,3,1,2,20,0,10,10\r\n"
    "0.5,1\r\n10.5,2\r\n1E+32,0\r\n19.5,3\r\n5.5,1\r\n20,1\r\n\x1A";
const int kClasses[2][3] = {{0, kUndefinedClass, kUndefinedClass}, {19, 5, 20}};
constexpr double kCell = 7.2;

std::uint32_t pixelAt(const PngPixels& pixels, double xPoints, double yPoints, double dpi) {
  return pixels.at(static_cast<int>(xPoints * dpi / 72), static_cast<int>(yPoints * dpi / 72));
}

// The map's top-left corner in points: the first pixel, row by row, of the
// top-left cell's colour (the frame covers the cell's edge by a pixel or two).
struct Corner {
  double x = -1, y = -1;
};
Corner cornerOf(const PngPixels& pixels, std::uint32_t colour, double dpi) {
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      // Less the half of the frame's 0.8-point line that lies over the cells.
      if (pixels.at(x, y) == colour) return {x * 72 / dpi - 0.4, y * 72 / dpi - 0.4};
    }
  }
  return {};
}

TEST(PictureCommand, CellsHaveTheirClassColoursUndefinedIsGreyAndPointsAreDots) {
  ScratchDirectory dir;
  const std::string grid = dir.write("g.grd", kGridSave);
  // A point on the node of row 2, column 1 (X 0, Y 0).
  const std::string points = dir.write("p.xyz", "0 0 19.5\r\n");
  ASSERT_EQ(run({"picture", grid, "-o", dir / "map.png", "--dpi", "300", "--points", points, "--no-lines"}).status, kSucceeded);
  const PngPixels pixels = readPng(ScratchDirectory::contentOf(dir / "map.png"));
  ASSERT_GT(pixels.width, 0);
  const Corner corner = cornerOf(pixels, classColour(kClasses[0][0]), 300);
  ASSERT_GT(corner.x, 0);
  const double kMapCornerX = corner.x, kMapCornerY = corner.y;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Away from the cell's centre, where a dot may stand.
      const double x = kMapCornerX + (c + 0.25) * kCell, y = kMapCornerY + (r + 0.25) * kCell;
      EXPECT_EQ(pixelAt(pixels, x, y, 300), classColour(kClasses[r][c])) << "row " << r << " column " << c;
    }
  }
  EXPECT_EQ(pixelAt(pixels, kMapCornerX + 0.5 * kCell, kMapCornerY + 1.5 * kCell, 300), 0x000000u);
  EXPECT_EQ(pixelAt(pixels, kMapCornerX + 1.5 * kCell, kMapCornerY + 1.5 * kCell, 300), classColour(5));
}

// A grid made through the UTM conversion: the points of the control point
// file (latitude, longitude, Z) are converted as gridding converted them.
TEST(PictureCommand, PointsOfAProjectedGridArePostedWhereGriddingPutThem) {
  const PlanePoint centre = projectUtm(40, -99, -99);
  const auto text = [](double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return std::string(buffer);
  };
  // Two nodes a side, 2000 m apart around the point, at 20000 m per inch: cells of 0.1 inch.
  const std::string header = text(centre.x - 1000) + "," + text(centre.x + 1000) + "," + text(centre.y - 1000) + "," +
                             text(centre.y + 1000) + ",0,20,20000,1,-99,0,0,0,0,2,0,2,1,2,2000,0,10,10";
  ScratchDirectory dir;
  const std::string grid = dir.write("g.grd", "\"UTM\"\r\n" + header + "\r\n5,1\r\n5,1\r\n5,1\r\n5,1\r\n\x1A");
  const std::string points = dir.write("p.txt", "lat lon z\r\n40 -99 5\r\n");
  ASSERT_EQ(run({"picture", grid, "-o", dir / "map.png", "--dpi", "300", "--points", points, "--no-lines"}).status,
            kSucceeded);
  const PngPixels pixels = readPng(ScratchDirectory::contentOf(dir / "map.png"));
  ASSERT_GT(pixels.width, 0);
  const Corner corner = cornerOf(pixels, classColour(5), 300);
  EXPECT_EQ(pixelAt(pixels, corner.x + kCell, corner.y + kCell, 300), 0x000000u);
  EXPECT_EQ(pixelAt(pixels, corner.x + 0.3 * kCell, corner.y + 0.3 * kCell, 300), classColour(5));
}

TEST(PictureCommand, ThePdfIsAtTheGridsMapScale) {
  ScratchDirectory dir;
  const std::string grid = dir.write("g.grd", kGridSave);
  ASSERT_EQ(run({"picture", grid, "-o", dir / "map.pdf"}).status, kSucceeded);
  const PdfWords words = pdfWordsOf(dir / "map.pdf");
  ASSERT_FALSE(words.html.empty());
  // The map is 3 cells of 10 units, 30 units: a scale bar of 10 units is
  // 0.1 inch at 100 units per inch; "0" is centred on its left end, its
  // length follows its right end.
  const PdfWord* units = words.find("units");
  ASSERT_NE(units, nullptr);
  const PdfWord *ten = nullptr, *zero = nullptr;
  for (const PdfWord& word : words.words) {
    if (std::fabs(word.yMin - units->yMin) > 0.01) continue;
    if (word.text == "10") ten = &word;
    if (word.text == "0") zero = &word;
  }
  ASSERT_TRUE(ten != nullptr && zero != nullptr);
  EXPECT_NEAR(ten->xMin - 3 - (zero->xMin + zero->xMax) / 2, 7.2, 0.1);
  EXPECT_NE(words.find("Picture"), nullptr);
  EXPECT_NE(words.find("undefined"), nullptr);
}

TEST(PictureCommand, PreviewDrawsAStreamAndReportsWhatThePrinterDoesNotKnow) {
  ScratchDirectory dir;
  const std::string stream = dir.write("s.prn", "\x1B@\r\nmap line\x1Bz\r\n");
  const Outcome preview = run({"preview", stream, "-o", dir / "s.pdf", "--paper", "fanfold"});
  ASSERT_EQ(preview.status, kSucceeded);
  const PdfWords words = pdfWordsOf(dir / "s.pdf");
  EXPECT_NE(words.html.find("<page width=\"684.000000\" height=\"792.000000\">"), std::string::npos);
  EXPECT_NE(words.find("7A"), nullptr);
  ASSERT_EQ(run({"preview", stream, "-o", dir / "s.png", "--dpi", "50"}).status, kSucceeded);
  const PngPixels pixels = readPng(ScratchDirectory::contentOf(dir / "s.png"));
  EXPECT_EQ(pixels.width, 425);  // 8.5 inches of letter paper
  EXPECT_EQ(pixels.height, 550);
}

#if KARTOVAN_WITH_GDAL
// Two columns whose nodes lie 0.5 and 1.5, levels 1 unit apart: the level-1
// contour line runs down between the two node columns, on the cells' edge.
TEST(PictureCommand, ContourLinesAreDrawnAtTheMapsLevels) {
  ScratchDirectory dir;
  const std::string grid = dir.write(
      "g.grd", "\"Line\"\r\n0,10,0,10,0,20,100,0,0,0,0,0,0,2,0,2,1,2,20,0,10,10\r\n0.5,1\r\n1.5,1\r\n0.5,1\r\n1.5,1\r\n\x1A");
  ASSERT_EQ(run({"picture", grid, "-o", dir / "map.png", "--dpi", "300"}).status, kSucceeded);
  const PngPixels pixels = readPng(ScratchDirectory::contentOf(dir / "map.png"));
  ASSERT_GT(pixels.width, 0);
  const Corner corner = cornerOf(pixels, classColour(0), 300);
  const double kMapCornerX = corner.x, kMapCornerY = corner.y;
  const auto darkNear = [&](double xPoints, double yPoints) {
    const int x0 = static_cast<int>(xPoints * 300 / 72), y0 = static_cast<int>(yPoints * 300 / 72);
    for (int dx = -2; dx <= 2; ++dx) {
      const std::uint32_t rgb = pixels.at(x0 + dx, y0);
      if ((rgb >> 16) < 0x50 && ((rgb >> 8) & 0xFF) < 0x50 && (rgb & 0xFF) < 0x50) return true;
    }
    return false;
  };
  // The line runs from the frame's top edge to its bottom edge, as the cells do.
  for (const double down : {0.05, 1.0, 1.95}) {
    EXPECT_TRUE(darkNear(kMapCornerX + kCell, kMapCornerY + down * kCell)) << down;
  }
  EXPECT_FALSE(darkNear(kMapCornerX + 0.5 * kCell, kMapCornerY + kCell));
  EXPECT_FALSE(darkNear(kMapCornerX + 1.5 * kCell, kMapCornerY + kCell));
}
#endif

TEST(PictureCommand, RefusalsNameWhatIsWrong) {
  ScratchDirectory dir;
  const std::string grid = dir.write("g.grd", kGridSave);
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  } cases[] = {
      {{"picture", grid, "-o", dir / "map.jpg"}, kUsageError, "must end in .png, .svg, .pdf"},
      {{"preview", grid, "-o", dir / "map.svg"}, kUsageError, "must end in .pdf, .png"},
      {{"picture", grid, "-o", dir / "map.png", "--dpi", "5"}, kUsageError, "--dpi: '5'"},
      {{"picture", grid, "-o", dir / "map.png", "--dpi", "72dpi"}, kUsageError, "--dpi: '72dpi'"},
      {{"preview", grid, "-o", dir / "map.pdf", "--paper", "legal"}, kUsageError, "--paper: 'legal'"},
      {{"picture", dir / "none.grd", "-o", dir / "map.png"}, kRunFailed, "none.grd"},
      {{"picture", grid, "-o", dir / "map.png", "--points", dir / "none.xyz"}, kRunFailed, "none.xyz"},
      {{"preview", dir / "none.prn", "-o", dir / "map.pdf"}, kRunFailed, "none.prn"},
      {{"picture", grid, "-o", dir / "map.png", "--dpi", "1200"}, kSucceeded, ""},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << c.arguments[0] << " " << c.arguments.back() << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "map.jpg"));
  EXPECT_FALSE(std::filesystem::exists(dir / "map.svg"));
}

}  // namespace
}  // namespace kartovan::tools
