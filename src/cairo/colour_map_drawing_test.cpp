/*
 * Checks the colour map drawing from the outside, by rendering a small grid and examining the
 * result, and checks the colour ramp and scale bar arithmetic directly. The pixel test computes
 * the layout separately and uses it to find where cells and swatches must lie in the PNG. The SVG
 * and PDF test looks only at the start, the end and, for SVG, the page width.
 */
#include "cairo/colour_map_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "support/png_pixels.h"

namespace kartovan {
namespace {

// Three rows of four cells, a cell 0.1 x 0.125 inch at 10 units per inch:
// classes 0, 7, 20 and 21, two undefined cells and a run of one class.
ColourMap smallMap() {
  ColourMap map;
  map.rows = 3;
  map.columns = 4;
  map.classes = {0, 7, 20, 21, kUndefinedClass, 3, 3, 3, 12, kUndefinedClass, 0, 19};
  map.cellWidthInches = 0.1;
  map.cellHeightInches = 0.125;
  map.unitsPerInch = 10;
  map.headingLines = {"Small map", "", "Contour Interval            =  1 "};
  map.keyTitle = "*** KEY ***";
  // One line for each class from 0 to 20, so the layout has a swatch top for every index the pixel
  // test looks up.
  for (int k = 0; k <= kHighestKeyClass; ++k) map.keyLines.push_back("class " + std::to_string(k));
  map.undefinedLine = "undefined";
  return map;
}

// Truncation picks the pixel that contains the place: 40 points at 200 dots per inch is 111.1, so
// pixel 111.
std::uint32_t pixelAt(const PngPixels& pixels, double xPoints, double yPoints, double dpi) {
  return pixels.at(static_cast<int>(xPoints * dpi / 72), static_cast<int>(yPoints * dpi / 72));
}

// Samples are taken at the centres of cells and swatches, away from edges that fall between
// pixels. The fixture has no control points or contour lines, which could otherwise cover a cell's
// centre.
TEST(ColourMapDrawing, EachCellHasTheColourOfItsClassInTheLegend) {
  const ColourMap map = smallMap();
  const ColourMapLayout at = layOutColourMap(map);
  const double dpi = 200;
  const PngPixels pixels = readPng(drawColourMap(map, DocumentFormat::kPng, dpi));
  // The same rounding up as in CairoDocument, so a page width that is not a whole number of pixels
  // still matches.
  ASSERT_EQ(pixels.width, static_cast<int>(std::ceil(at.pageWidth * dpi / 72)));
  for (int r = 0; r < map.rows; ++r) {
    for (int c = 0; c < map.columns; ++c) {
      const int contourClass = map.classes[static_cast<std::size_t>(r * map.columns + c)];
      const std::uint32_t cell =
          pixelAt(pixels, at.mapLeft + (c + 0.5) * at.cellWidth, at.mapTop + (r + 0.5) * at.cellHeight, dpi);
      // Class 21 has no key line of its own and is compared with the swatch of class 20.
      const double swatchTop = contourClass == kUndefinedClass ? at.undefinedSwatchTop
                                                               : at.keySwatchTops[static_cast<std::size_t>(std::min(contourClass, 20))];
      const std::uint32_t swatch = pixelAt(pixels, at.legendLeft + at.swatchSize / 2, swatchTop + at.swatchSize / 2, dpi);
      EXPECT_EQ(cell, classColour(contourClass)) << "row " << r << " column " << c;
      EXPECT_EQ(swatch, cell) << "row " << r << " column " << c;
    }
  }
}

TEST(ColourMapDrawing, TheRampIsDistinctAndRisesInLightnessAndUndefinedIsOffIt) {
  std::set<std::uint32_t> colours;
  // Starts below any luminance, so that class 0 passes the strict comparison even if it were
  // black.
  double previous = -1;
  for (int k = 0; k <= kHighestKeyClass; ++k) {
    const std::uint32_t rgb = classColour(k);
    colours.insert(rgb);
    // The usual red, green and blue luminance weights, applied directly to the 8-bit values. The
    // red shift needs no mask because nothing is packed above it.
    const double luminance = 0.2126 * (rgb >> 16) + 0.7152 * ((rgb >> 8) & 0xFF) + 0.0722 * (rgb & 0xFF);
    EXPECT_GT(luminance, previous) << "class " << k;
    previous = luminance;
  }
  // A set drops duplicates, so 21 entries mean that no two classes share a colour.
  EXPECT_EQ(colours.size(), 21u);
  EXPECT_EQ(classColour(21), classColour(20));
  EXPECT_EQ(colours.count(classColour(kUndefinedClass)), 0u);
  // The ends of viridis, dark blue-violet #440154 and yellow #FDE725, to
  // within a few 8-bit steps a channel.
  const auto near = [](std::uint32_t a, std::uint32_t b) {
    for (int shift : {16, 8, 0}) {
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 4) return false;
    }
    return true;
  };
  EXPECT_TRUE(near(classColour(0), 0x440154u)) << std::hex << classColour(0);
  EXPECT_TRUE(near(classColour(20), 0xFDE725u)) << std::hex << classColour(20);
}

TEST(ColourMapDrawing, ScaleBarIsARoundLengthOfAtMostTwoFifthsOfTheWidth) {
  // A width of 12.5 has a target of exactly 5, which shows that the limit itself is allowed; a
  // width of 1 gives 0.4 and so 0.2, below one unit; a width of 0 gives no bar.
  const struct {
    double width, bar;
  } cases[] = {{6, 2}, {100, 20}, {1, 0.2}, {12.5, 5}, {2000, 500}, {0, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(scaleBarUnits(c.width), c.bar) << c.width;
  const ColourMapLayout at = layOutColourMap(smallMap());
  // 4 cells of 0.1 inch at 10 units per inch are 4 units: a bar of 1 unit, 0.1 inch.
  EXPECT_DOUBLE_EQ(at.scaleBarUnits, 1);
  EXPECT_NEAR(at.scaleBarLength, 7.2, 1e-9);
}

TEST(ColourMapDrawing, SvgAndPdfAreWholeDocumentsOfThePageSize) {
  const ColourMap map = smallMap();
  const ColourMapLayout at = layOutColourMap(map);
  const std::string svg = drawColourMap(map, DocumentFormat::kSvg, 100);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  // The layout rounds the page width up to whole points, so converting it to int loses nothing.
  EXPECT_NE(svg.find("width=\"" + std::to_string(static_cast<int>(at.pageWidth)) + "pt\""), std::string::npos);
  // Trailing newlines are skipped first; the six characters ending at the last other one must be
  // the closing tag.
  EXPECT_EQ(svg.substr(svg.find_last_not_of("\n") - 5, 6), "</svg>");
  const std::string pdf = drawColourMap(map, DocumentFormat::kPdf, 100);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

}  // namespace
}  // namespace kartovan
