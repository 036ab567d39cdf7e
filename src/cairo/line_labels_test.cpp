#include "cairo/line_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kartovan {
namespace {

// mayCarryLabel tells which lines need their points for the labels: every
// line it passes over gets no label from placeLineLabels either, and a line
// long enough gets one.
TEST(LineLabels, OnlyLinesThatMayCarryALabelGetOne) {
  const Box map{0, 0, 1000, 1000};
  const double width = textWidth("1250", kLineLabelSize);
  const struct {
    double length;
    std::string label;
    bool carries;
  } cases[] = {{4 * width - 0.01, "1250", false},
               {4 * width + 0.01, "1250", true},
               {300, "", false},
               {300, "1250", true}};
  for (const auto& c : cases) {
    // A straight line across the middle of the map, in ten segments.
    LabelledLine line;
    line.label = c.label;
    for (int i = 0; i <= 10; ++i) line.points.push_back(PagePoint{100 + c.length * i / 10, 500});
    EXPECT_EQ(mayCarryLabel(line), c.carries) << c.length << " '" << c.label << "'";
    std::vector<Box> taken;
    EXPECT_EQ(placeLineLabels({line}, map, taken).empty(), !c.carries) << c.length << " '" << c.label << "'";
  }
  LabelledLine dot;
  dot.label = "1250";
  dot.points.push_back(PagePoint{500, 500});
  EXPECT_FALSE(mayCarryLabel(dot));
}

}  // namespace
}  // namespace kartovan
