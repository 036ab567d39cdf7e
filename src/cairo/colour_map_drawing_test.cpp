#include "cairo/colour_map_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "cairo/colour_ramp.h"
#include "support/png_pixels.h"

namespace kartovan {
namespace {

// Three rows of four cells over a frame 40 x 30 units drawn 2 x 1.5 inches:
// classes 0, 7 and 20 of the ramp, two undefined cells and a run of one class.
struct SmallMap {
  PictureSpec spec;
  PictureContent content;
};

SmallMap smallMap() {
  SmallMap map;
  map.spec.title = "Small map";
  map.spec.mapWidth = 144;
  map.spec.mapHeight = 108;
  map.spec.xLow = 0;
  map.spec.xHigh = 40;
  map.spec.yLow = 0;
  map.spec.yHigh = 30;
  for (int k = 0; k <= kHighestKeyClass; ++k) {
    map.content.palette.push_back(classColour(k));
    map.spec.classes.colours.push_back(classColour(k));
    map.spec.classes.bounds.push_back(std::to_string(k));
  }
  map.spec.classes.bounds.push_back("21");
  map.spec.classes.undefinedLabel = "no value";
  map.spec.classes.undefinedColour = map.content.undefinedColour = classColour(kUndefinedClass);
  map.content.cells = ClassRaster{4, 3, {0, 7, 20, 20, kUndefinedCell, 3, 3, 3, 12, kUndefinedCell, 0, 19}};
  return map;
}

// Truncation picks the pixel that contains the place: 40 points at 200 dots per inch is 111.1, so
// pixel 111.
std::uint32_t pixelAt(const PngPixels& pixels, double xPoints, double yPoints, double dpi) {
  return pixels.at(static_cast<int>(xPoints * dpi / 72), static_cast<int>(yPoints * dpi / 72));
}

TEST(ColourMapDrawing, EachCellHasTheColourOfItsClassInTheLegend) {
  const SmallMap map = smallMap();
  for (const double dpi : {100.0, 150.0}) {
    PictureSpec pixelSpec = map.spec;
    pixelSpec.pointsPerPixel = 72 / dpi;
    const PictureLayout at = layOutPicture(pixelSpec);
    const PngPixels pixels = readPng(drawPicture(map.spec, map.content, DocumentFormat::kPng, dpi));
    ASSERT_EQ(pixels.width, static_cast<int>(std::ceil(at.pageWidth * dpi / 72)));
    const double cellWidth = at.map.width / 4, cellHeight = at.map.height / 3;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) {
        const std::uint8_t cell = map.content.cells.at(c, r);
        const std::uint32_t expected = cell == kUndefinedCell ? map.content.undefinedColour : map.content.palette[cell];
        // Near each corner of the cell as well as at its centre: cells meet without a gap.
        for (const double fx : {0.1, 0.5, 0.9}) {
          for (const double fy : {0.1, 0.5, 0.9}) {
            EXPECT_EQ(pixelAt(pixels, at.map.left + (c + fx) * cellWidth, at.map.top + (r + fy) * cellHeight, dpi), expected)
                << "row " << r << " column " << c << " at " << dpi << " dpi";
          }
        }
        bool inLegend = false;
        for (const Swatch& swatch : at.swatches) {
          if (swatch.colour != expected) continue;
          inLegend = pixelAt(pixels, swatch.box.left + swatch.box.width / 2, swatch.box.top + swatch.box.height / 2, dpi) ==
                     expected;
        }
        EXPECT_TRUE(inLegend) << "row " << r << " column " << c;
      }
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

// Below 0 blue, above red, 0 near white; lightness falls evenly both ways.
TEST(ColourMapDrawing, TheDivergingRampIsCentredOnZero) {
  const auto lightness = [](double t) {
    const std::uint32_t rgb = diverging(t).packed();
    return 0.2126 * (rgb >> 16) + 0.7152 * ((rgb >> 8) & 0xFF) + 0.0722 * (rgb & 0xFF);
  };
  EXPECT_GT(lightness(0), 240);
  for (double t = 0.1; t <= 1.0; t += 0.1) {
    EXPECT_LT(lightness(t), lightness(t - 0.1) + 1e-9) << t;
    EXPECT_LT(lightness(-t), lightness(-t + 0.1) + 1e-9) << t;
    const std::uint32_t below = diverging(-t).packed(), above = diverging(t).packed();
    EXPECT_GT(below & 0xFF, below >> 16) << t;  // more blue than red
    EXPECT_GT(above >> 16, above & 0xFF) << t;
  }
  EXPECT_EQ(diverging(-5).packed(), diverging(-1).packed());
}

TEST(ColourMapDrawing, SvgAndPdfAreWholeDocumentsOfThePageSizeWithTheCellsAsOneImage) {
  const SmallMap map = smallMap();
  const PictureLayout at = layOutPicture(map.spec);
  const std::string svg = drawPicture(map.spec, map.content, DocumentFormat::kSvg, 100);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("width=\"" + std::to_string(static_cast<int>(at.pageWidth)) + "pt\""), std::string::npos);
  EXPECT_EQ(svg.substr(svg.find_last_not_of("\n") - 5, 6), "</svg>");
  // One image of the raster's 4 x 3 cells, not a rectangle a cell, each cell
  // a block of 16 x 16 of its pixels (the 2 inches of the map hold 200 pixels
  // at 100 dpi: 50 a cell, at most 16 taken), drawn without smoothing.
  EXPECT_NE(svg.find("width=\"64\" height=\"48\""), std::string::npos);
  EXPECT_NE(svg.find("<image style=\"image-rendering:optimizeSpeed;image-rendering:pixelated\""), std::string::npos);
  const std::string pdf = drawPicture(map.spec, map.content, DocumentFormat::kPdf, 100);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  EXPECT_NE(pdf.find("/Width 64"), std::string::npos);
  EXPECT_NE(pdf.find("/Interpolate false"), std::string::npos);
}

// Labels of points and lines: inside the map, none over another or over a
// point's symbol, a short line without one.
TEST(ColourMapDrawing, PointAndLineLabelsStayClearOfEachOther) {
  SmallMap map = smallMap();
  for (int k = 0; k < 30; ++k) {
    // Points in a tight cluster and along a row: most labels cannot fit.
    map.content.points.push_back(PicturePoint{MapPoint{5 + (k % 6) * 0.8, 25 - (k / 6) * 0.8}, std::nullopt, "p" + std::to_string(k)});
  }
  for (int k = 0; k < 6; ++k) {
    PictureLine line;
    line.label = std::to_string(100 * k);
    for (int i = 0; i <= 40; ++i) line.points.push_back(MapPoint{i * 1.0, 3 + k * 4 + std::sin(i * 0.3) * 0.5});
    map.content.lines.push_back(line);
  }
  map.content.lines.push_back(PictureLine{{MapPoint{30, 28}, MapPoint{31, 28}}, "900", false});
  PictureSpec pixelSpec = map.spec;
  const PictureLayout at = layOutPicture(pixelSpec);
  const PictureLabels labels = placePictureLabels(at, pixelSpec, map.content);
  EXPECT_GT(labels.points.size(), 2u);
  EXPECT_LT(labels.points.size(), 30u);
  EXPECT_GE(labels.lines.size(), 4u);
  std::vector<Box> boxes;
  for (const PlacedText& text : labels.points) boxes.push_back(text.box);
  for (const LineLabel& label : labels.lines) {
    boxes.push_back(label.bounds());
    EXPECT_NE(label.text, "900");
    EXPECT_LE(std::fabs(label.angle), 1.5708);
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(boxes[i].inside(at.map)) << i;
    for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << i << " " << j;
    for (const PicturePoint& point : map.content.points) {
      const PagePoint p = pageOf(at, pixelSpec, point.at);
      const bool overSymbol = p.x > boxes[i].left && p.x < boxes[i].right() && p.y > boxes[i].top && p.y < boxes[i].bottom();
      EXPECT_FALSE(overSymbol) << i;
    }
  }
}

}  // namespace
}  // namespace kartovan
