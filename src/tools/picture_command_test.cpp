// The subcommands that draw, run through the command line as a script
// runs them: what they write, and how they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cairo/colour_ramp.h"
#include "projection/utm.h"
#include "support/pdf_words.h"
#include "support/png_pixels.h"
#include "support/scratch_directory.h"
#include "tools/command_table.h"
#include "tools/crs_file.h"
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

// Every word of a picture inside its page and none over another, for
// grids without and with a coordinate system and each way of classing.
TEST(PictureCommand, EveryLabelIsInsideThePictureAndNoneOverlaps) {
  ScratchDirectory dir;
  // 30 x 20 nodes of a smooth surface, 100 units apart at 1000 units per inch.
  std::string nodes;
  for (int r = 0; r < 20; ++r) {
    for (int c = 0; c < 30; ++c) nodes += std::to_string(50 + 40 * std::sin(c * 0.2) * std::cos(r * 0.25)) + ",1\r\n";
  }
  const std::string plain = dir.write("plain.grd", "\"Plain\"\r\n0,2900,0,1900,10,90,1000,0,0,0,0,0,0,20,0,30,1,2,500,0,10,10\r\n" + nodes + "\x1A");
  const PlanePoint centre = projectUtm(40, -99, -99);
  char header[200];
  std::snprintf(header, sizeof header, "%.9g,%.9g,%.9g,%.9g,10,90,1000,1,-99,0,0,0,0,20,0,30,1,1,500,0,10,10",
                centre.x, centre.x + 2900, centre.y, centre.y + 1900);
  const std::string utm = dir.write("utm.grd", "\"UTM map\"\r\n" + std::string(header) + "\r\n" + nodes + "\x1A");
  // Degrees of longitude and latitude, the system in the grid's CRS file.
  const std::string geographic =
      dir.write("geo.grd", "\"Geo\"\r\n8,10.9,48,49.9,10,90,2,0,0,0,0,0,0,20,0,30,1,2,0.5,0,10,10\r\n" + nodes + "\x1A");
  writeCrsFile(geographic, geographic, "EPSG:4326");
  const std::string points = dir.write("p.xyz", "1000 1000 12.5\r\n150 120 -3\r\n1500 900 40\r\n1510 905 41\r\n");
  const struct {
    std::string grid;
    std::vector<std::string> options;
    std::vector<std::string> shows;  // words the picture must show
  } cases[] = {
      {plain, {}, {"Plain", "map", "undefined", "Z"}},
      {utm, {}, {"UTM", "N", "km"}},
      {geographic, {}, {"9\u00B0E", "49.0\u00B0N", "N", "km"}},
      {plain, {"--interval", "10"}, {"50"}},
      {plain, {"--levels", "20,40.5,60"}, {"40.5"}},
      {plain, {"--classes", "quantile"}, {"quantiles"}},
      {plain, {"--points", points, "--labels", "z", "--point-values", "z"}, {"12.5", "-50", "50"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"picture", c.grid, "-o", dir / "map.pdf"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome outcome = run(arguments);
    ASSERT_EQ(outcome.status, kSucceeded) << outcome.err;
    const PdfWords words = pdfWordsOf(dir / "map.pdf");
    ASSERT_FALSE(words.words.empty());
    double width = 0, height = 0;
    std::sscanf(words.html.c_str() + words.html.find("<page "), "<page width=\"%lf\" height=\"%lf\"", &width, &height);
    for (const std::string& word : c.shows) EXPECT_NE(words.find(word), nullptr) << c.options.size() << ": " << word;
    for (std::size_t i = 0; i < words.words.size(); ++i) {
      const PdfWord& a = words.words[i];
      EXPECT_TRUE(a.xMin >= 0 && a.yMin >= 0 && a.xMax <= width && a.yMax <= height) << a.text;
      EXPECT_EQ(a.text.find("E+"), std::string::npos) << a.text;
      for (std::size_t j = i + 1; j < words.words.size(); ++j) {
        const PdfWord& b = words.words[j];
        // Boxes of neighbouring lines touch by a fraction of a point.
        const bool overlap = a.xMin < b.xMax - 0.5 && b.xMin < a.xMax - 0.5 && a.yMin < b.yMax - 1 && b.yMin < a.yMax - 1;
        EXPECT_FALSE(overlap) << "'" << a.text << "' and '" << b.text << "' with " << c.options.size() << " options";
      }
    }
  }
}

// Skewed values: in the map's 21 equal classes nearly every cell has one
// colour; quantile classes spread them.
TEST(PictureCommand, QuantileClassesSpreadSkewedValues) {
  ScratchDirectory dir;
  std::string nodes;
  const double values[16] = {1, 1.5, 2, 3, 4, 5, 6, 8, 10, 14, 20, 30, 50, 100, 300, 1000};
  for (const double value : values) nodes += std::to_string(value) + ",1\r\n";
  const std::string grid = dir.write("g.grd", "\"Skewed\"\r\n0,30,0,30,1,1000,100,0,0,0,0,0,0,4,0,4,1,2,50,0,10,10\r\n" + nodes + "\x1A");
  const auto coloursOf = [&](std::vector<std::string> extra) {
    std::vector<std::string> arguments{"picture", grid, "-o", dir / "map.png", "--dpi", "300", "--no-lines"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    EXPECT_EQ(run(arguments).status, kSucceeded);
    const PngPixels pixels = readPng(ScratchDirectory::contentOf(dir / "map.png"));
    const Corner corner = cornerOf(pixels, classColour(0), 300);
    std::map<std::uint32_t, int> colours;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) ++colours[pixelAt(pixels, corner.x + (c + 0.5) * kCell, corner.y + (r + 0.5) * kCell, 300)];
    }
    int most = 0;
    for (const auto& [colour, count] : colours) most = std::max(most, count);
    return std::pair<std::size_t, int>(colours.size(), most);
  };
  EXPECT_GE(coloursOf({}).second, 12);  // of the 16 cells in one colour
  EXPECT_GE(coloursOf({"--classes", "quantile"}).first, 8u);
  EXPECT_LE(coloursOf({"--classes", "quantile"}).second, 3);
  EXPECT_EQ(coloursOf({"--classes", "quantile:4"}), std::make_pair(std::size_t{4}, 4));
}

// A grid of one value: one class and a note, no failure. A title that is
// not UTF-8 is shown with U+FFFD where its bad byte stands.
TEST(PictureCommand, OneValueEverywhereAndATitleNotInUtf8AreDrawn) {
  ScratchDirectory dir;
  const std::string grid = dir.write(
      "g.grd", "\"H\xF6he\"\r\n0,10,0,10,7,7,100,0,0,0,0,0,0,2,0,2,1,2,20,0,10,10\r\n7,1\r\n7,1\r\n7,1\r\n7,1\r\n\x1A");
  const Outcome outcome = run({"picture", grid, "-o", dir / "map.pdf"});
  ASSERT_EQ(outcome.status, kSucceeded) << outcome.err;
  EXPECT_NE(outcome.err.find("g.grd: Z is 7 at every node: one class, no contour lines\n"), std::string::npos) << outcome.err;
  const PdfWords words = pdfWordsOf(dir / "map.pdf");
  EXPECT_NE(words.find("H\xEF\xBF\xBDhe"), nullptr) << words.html;
  EXPECT_NE(words.find("every"), nullptr);
  ASSERT_EQ(run({"picture", grid, "-o", dir / "map.png", "--dpi", "300"}).status, kSucceeded);
  const PngPixels pixels = readPng(ScratchDirectory::contentOf(dir / "map.png"));
  std::set<std::uint32_t> ramp;
  for (int k = 0; k < 256; ++k) ramp.insert(viridis(k / 255.0).packed());
  std::set<std::uint32_t> shown;
  for (const std::uint32_t rgb : pixels.rgb) {
    if (ramp.count(rgb) != 0) shown.insert(rgb);
  }
  EXPECT_EQ(shown.size(), 1u);
}

#if KARTOVAN_WITH_GDAL
// With --interval every fifth multiple is an index line, stroked heavier;
// the map's own levels have none.
TEST(PictureCommand, IndexLinesAreHeavierWhereAnIntervalIsGiven) {
  ScratchDirectory dir;
  std::string nodes;
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 10; ++c) nodes += std::to_string(c * 10 + r) + ",1\r\n";
  }
  const std::string grid = dir.write("g.grd", "\"Ramp\"\r\n0,90,0,90,0,99,100,0,0,0,0,0,0,10,0,10,1,2,50,0,10,10\r\n" + nodes + "\x1A");
  const auto strokes = [&](std::vector<std::string> extra) {
    std::vector<std::string> arguments{"picture", grid, "-o", dir / "map.svg"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    EXPECT_EQ(run(arguments).status, kSucceeded);
    const std::string svg = ScratchDirectory::contentOf(dir / "map.svg");
    std::map<std::string, int> widths;
    for (std::size_t at = 0; (at = svg.find("stroke-width:", at)) != std::string::npos; ++at) {
      ++widths[svg.substr(at + 13, svg.find_first_of(";\"", at) - at - 13)];
    }
    return widths;
  };
  // Z from 0 to 99 every 2: lines at 2, 4, ... 98, index lines at 10, 20, ... 90.
  EXPECT_EQ(strokes({"--interval", "2"})["1.1"], 9);
  EXPECT_EQ(strokes({})["1.1"], 0);
  EXPECT_EQ(strokes({"--levels", "10,20,30"})["1.1"], 0);
}

// Points of a GIS source coloured by a field on the diverging ramp: the
// largest value in the ramp's red end, the least in its blue end, 0 white.
TEST(PictureCommand, PointsAreColouredByAFieldOnARampCentredOnZero) {
  ScratchDirectory dir;
  const std::string grid = dir.write("g.grd", kGridSave);
  const std::string residuals =
      dir.write("r.csv", "x,y,z,residual,name\n0,0,5,4,North\n10,10,5,-4,H\xF6he\n20,0,5,0,\"S\xC3\xBC" "d\"\n");
  const Outcome outcome = run({"picture", grid, "-o", dir / "map.png", "--dpi", "300", "--no-lines", "--points", residuals,
                               "--point-values", "residual"});
  ASSERT_EQ(outcome.status, kSucceeded) << outcome.err;
  const PngPixels pixels = readPng(ScratchDirectory::contentOf(dir / "map.png"));
  const Corner corner = cornerOf(pixels, classColour(kClasses[0][0]), 300);
  // The legend runs from -5 to 5 (a round end above the largest |value|).
  const struct {
    double column, row, value;
  } points[] = {{0, 1, 4}, {1, 0, -4}, {2, 1, 0}};
  for (const auto& p : points) {
    EXPECT_EQ(pixelAt(pixels, corner.x + (p.column + 0.5) * kCell, corner.y + (p.row + 0.5) * kCell, 300),
              diverging(p.value / 5).packed())
        << p.value;
  }
  // Labels from a text field, a byte that is not UTF-8 shown as U+FFFD; the
  // map wide enough for them.
  ASSERT_EQ(run({"picture", grid, "-o", dir / "map.pdf", "--width", "600", "--points", residuals, "--point-values",
                 "residual", "--labels", "name"})
                .status,
            kSucceeded);
  const PdfWords words = pdfWordsOf(dir / "map.pdf");
  EXPECT_NE(words.find("residual"), nullptr);
  EXPECT_NE(words.find("-5"), nullptr);
  EXPECT_NE(words.find("H\xEF\xBF\xBDhe"), nullptr) << words.html;
  EXPECT_NE(words.find("S\xC3\xBC" "d"), nullptr);
  const Outcome missing = run({"picture", grid, "-o", dir / "map.png", "--points", residuals, "--point-values", "none"});
  EXPECT_EQ(missing.status, kRunFailed);
  EXPECT_NE(missing.err.find("none"), std::string::npos) << missing.err;
  // A text field colours no point: the run fails and draws nothing.
  const Outcome text = run({"picture", grid, "-o", dir / "text.png", "--points", residuals, "--point-values", "name"});
  EXPECT_EQ(text.status, kRunFailed);
  EXPECT_NE(text.err.find("r.csv: no value of the field name is a number: read 3, accepted 0"), std::string::npos)
      << text.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "text.png"));
}
#endif

// The default size: a map of more than 2000 pixels a side at the map scale
// is drawn 2000 pixels high, one of less than 800 800; --width and --dpi
// set it instead.
TEST(PictureCommand, TheDefaultPngFitsAScreenAndWidthSetsTheMap) {
  ScratchDirectory dir;
  std::string nodes;
  for (int r = 0; r < 300; ++r) {
    for (int c = 0; c < 250; ++c) nodes += std::to_string((r * 7 + c * 3) % 50) + ",1\r\n";
  }
  // Cells of 0.1 inch: 25 x 30 inches, 2500 x 3000 pixels at 100 dpi.
  const std::string big = dir.write("g.grd", "\"Big\"\r\n0,2490,0,2990,0,50,100,0,0,0,0,0,0,300,0,250,1,2,20,0,10,10\r\n" + nodes + "\x1A");
  // 25 x 30 nodes: 250 x 300 pixels at the map scale.
  nodes.clear();
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 25; ++c) nodes += std::to_string((r * 7 + c * 3) % 50) + ",1\r\n";
  }
  const std::string small = dir.write("s.grd", "\"Small\"\r\n0,240,0,290,0,50,100,0,0,0,0,0,0,30,0,25,1,2,20,0,10,10\r\n" + nodes + "\x1A");
  const struct {
    std::vector<std::string> options;
    int mapHeight;
    std::string grid;
  } cases[] = {{{}, 2000, big}, {{"--width", "500"}, 600, big}, {{"--dpi", "20"}, 600, big}, {{}, 800, small},
               {{"--dpi", "100"}, 300, small}};
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"picture", c.grid, "-o", dir / "map.png", "--no-lines"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(arguments).status, kSucceeded);
    const PngPixels pixels = readPng(ScratchDirectory::contentOf(dir / "map.png"));
    // The map's left edge column: the rows whose pixel there is a ramp colour.
    std::set<std::uint32_t> ramp;
    for (int k = 0; k <= kHighestKeyClass; ++k) ramp.insert(classColour(k));
    int longest = 0;
    for (int x = 0; x < pixels.width; ++x) {
      int run = 0;
      for (int y = 0; y < pixels.height; ++y) {
        run = ramp.count(pixels.at(x, y)) != 0 ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    EXPECT_NEAR(longest, c.mapHeight, 4) << c.options.size();
    EXPECT_LT(pixels.height, c.mapHeight + 200);
  }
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
      {{"picture", grid, "-o", dir / "map.png", "--levels", "1", "--interval", "2"}, kUsageError, "give one of"},
      {{"picture", grid, "-o", dir / "map.png", "--classes", "equal"}, kUsageError, "--classes"},
      {{"picture", grid, "-o", dir / "map.png", "--classes", "quantile:1"}, kUsageError, "from 2 to 100"},
      {{"picture", grid, "-o", dir / "map.png", "--width", "5"}, kUsageError, "--width: '5'"},
      {{"picture", grid, "-o", dir / "map.png", "--labels", "z"}, kUsageError, "--labels belongs to --points FILE"},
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
