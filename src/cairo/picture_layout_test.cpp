/*
 * Checks the layout of a map picture as plain numbers, without drawing it. specOf builds a picture
 * with a legend from legendOf, a test alters what it needs, and layOutPicture turns it into the
 * boxes, texts and marks that are examined. frameTicks is also called directly, to compare tick
 * values with their positions. The index or class count streamed into expectations names the case
 * that failed.
 */
#include "cairo/picture_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kartovan {
namespace {

// The bounds run 1000.5, 1013.5, 1026.5 and so on, one more than the classes, as LegendSpec
// requires.
LegendSpec legendOf(int classes) {
  LegendSpec legend;
  legend.title = "Z";
  // The grey starts again at 0 with the 16th class, so it never passes 0xE0E0E0 and stays within
  // 0xRRGGBB for 250 classes too.
  for (int k = 0; k < classes; ++k) legend.colours.push_back(0x101010u * static_cast<unsigned>(k % 15));
  for (int k = 0; k <= classes; ++k) legend.bounds.push_back(std::to_string(1000 + 13 * k) + ".5");
  legend.undefinedLabel = "undefined";
  return legend;
}

PictureSpec specOf(double width, double height, MapUnits::Kind kind, double xLow, double xHigh, double yLow, double yHigh) {
  PictureSpec spec;
  spec.title = "A title that runs on for a while";
  spec.subtitle = "Transverse Mercator (UTM) \u00B7 inverse-distance weighting";
  spec.mapWidth = width;
  spec.mapHeight = height;
  spec.units.kind = kind;
  spec.xLow = xLow;
  spec.xHigh = xHigh;
  spec.yLow = yLow;
  spec.yHigh = yHigh;
  spec.classes = legendOf(21);
  // Maps without a unit get no north angle, so the specs cover both a shown and a missing arrow.
  if (kind != MapUnits::Kind::kNone) spec.northAngle = 0.05;
  return spec;
}

// Everything inside the page, no text over another or over the map, for
// maps wide and tall, tiny and large, in each kind of unit.
TEST(PictureLayout, EveryTextIsInsideThePageAndClearOfTheMapAndTheOthers) {
  std::vector<PictureSpec> specs = {
      specOf(400, 300, MapUnits::Kind::kNone, -5, 2995, -5, 1995),
      specOf(20, 14, MapUnits::Kind::kNone, -5, 25, -5, 15),
      specOf(300, 500, MapUnits::Kind::kLinear, 440000, 470000, 4410000, 4460000),
      specOf(800, 200, MapUnits::Kind::kDegrees, -124.5, -114.5, 32.25, 34.75),
      specOf(144, 144, MapUnits::Kind::kLinear, 0.05, 0.95, -0.45, 0.45),
  };
  // 251 bounds beside a map only 14 points high: the legend, not the map, has to decide the room
  // needed.
  specs[1].classes = legendOf(250);
  specs[2].pointValues = legendOf(20);
  specs[3].note = "Z is 7 at every node: one class, no contour lines";
  // A pixel is 0.48 points here, so the 144-point map is 300 pixels wide.
  specs[4].pointsPerPixel = 72.0 / 150;
  for (std::size_t n = 0; n < specs.size(); ++n) {
    const PictureLayout at = layOutPicture(specs[n]);
    const Box page{0, 0, at.pageWidth, at.pageHeight};
    EXPECT_TRUE(at.map.inside(page)) << n;
    EXPECT_DOUBLE_EQ(at.map.width, specs[n].mapWidth);
    for (std::size_t i = 0; i < at.texts.size(); ++i) {
      const PlacedText& a = at.texts[i];
      EXPECT_TRUE(a.box.inside(page)) << n << ": " << a.text;
      EXPECT_FALSE(a.box.overlaps(at.map)) << n << ": " << a.text;
      // Starting at i + 1 takes each pair once and never a text with itself. Boxes that merely
      // touch pass, because overlaps compares strictly.
      for (std::size_t j = i + 1; j < at.texts.size(); ++j) {
        EXPECT_FALSE(a.box.overlaps(at.texts[j].box)) << n << ": '" << a.text << "' and '" << at.texts[j].text << "'";
      }
    }
    for (const Swatch& swatch : at.swatches) EXPECT_TRUE(swatch.box.inside(page)) << n;
    // The title stands above the map.
    EXPECT_LT(at.texts.front().box.bottom(), at.map.top) << n;
    EXPECT_EQ(at.texts.front().text, specs[n].title);
    EXPECT_EQ(at.northArrow.shown, specs[n].northAngle.has_value()) << n;
  }
  const PictureLayout pixels = layOutPicture(specs[4]);
  const double perPixel = specs[4].pointsPerPixel;
  // std::remainder measures to the nearest multiple, so a corner a hair below a whole pixel gives
  // almost 0 and not almost 0.48.
  EXPECT_NEAR(std::remainder(pixels.map.left, perPixel), 0, 1e-9);
  EXPECT_NEAR(std::remainder(pixels.map.top, perPixel), 0, 1e-9);
}

// Ticks on all four sides at round values, where their labels fit.
TEST(PictureLayout, TicksStandAtRoundValuesOnEverySide) {
  const PictureSpec spec = specOf(300, 500, MapUnits::Kind::kLinear, 440000, 470000, 4410000, 4460000);
  const PictureLayout at = layOutPicture(spec);
  int top = 0, bottom = 0, left = 0, right = 0;
  for (const Segment& mark : at.tickMarks) {
    // A mark's side is told by which of its ends lies on the frame: the second end at the top and
    // left, the first at the bottom and right. The comparison is exact, so the layout must take
    // that coordinate unrounded from the frame's edge.
    if (mark.y2 == at.map.top) ++top;
    if (mark.y1 == at.map.bottom()) ++bottom;
    if (mark.x2 == at.map.left) ++left;
    if (mark.x1 == at.map.right()) ++right;
  }
  EXPECT_GE(top, 2);
  EXPECT_EQ(top, bottom);
  EXPECT_GE(left, 3);
  EXPECT_EQ(left, right);
  const std::vector<FrameTick> x = frameTicks(440000, 470000, 300, false, spec.units, Axis::kX, false);
  ASSERT_GE(x.size(), 2u);
  const double step = x[1].value - x[0].value;
  for (const FrameTick& tick : x) {
    EXPECT_NEAR(std::remainder(tick.value, step), 0, 1e-6);
    // Positions are linear along the side: 450000 lies 10000 / 30000 of the way, at 100 of the 300
    // points.
    EXPECT_NEAR(tick.position, (tick.value - 440000) / 30000 * 300, 1e-9);
    EXPECT_NE(tick.label.find(" km"), std::string::npos) << tick.label;
  }
  // Rows are counted from the top: the highest value is nearest the top.
  const std::vector<FrameTick> y = frameTicks(0, 100, 200, true, spec.units, Axis::kY, true);
  ASSERT_GE(y.size(), 2u);
  EXPECT_GT(y.front().position, y.back().position);
  // A side whose low and high are equal has no scale to place ticks by, and gives none.
  EXPECT_TRUE(frameTicks(0, 0, 200, false, spec.units, Axis::kX, false).empty());
}

// The legend's bounds stand a line apart, however many classes.
TEST(PictureLayout, LegendBoundsStandALineApart) {
  for (const int classes : {1, 5, 21, 100, 250}) {
    PictureSpec spec = specOf(300, 300, MapUnits::Kind::kNone, 0, 1, 0, 1);
    spec.classes = legendOf(classes);
    const PictureLayout at = layOutPicture(spec);
    std::vector<double> tops;
    for (const PlacedText& text : at.texts) {
      // legendOf ends each bound in ".5", which picks them out here; this relies on the other
      // texts not containing it.
      if (text.text.find(".5") != std::string::npos) tops.push_back(text.box.top);
    }
    // A long legend may leave bounds out, but five must remain, or all of them when there are
    // fewer: one class needs both of its bounds.
    EXPECT_GE(tops.size(), std::min<std::size_t>(static_cast<std::size_t>(classes) + 1, 5)) << classes;
    // Bounds are expected lowest first, and the lowest stands at the bottom, so each top must be
    // smaller than the one before.
    for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_GE(tops[i - 1] - tops[i], lineHeight(7.5) - 1e-9) << classes;
  }
}

}  // namespace
}  // namespace kartovan
