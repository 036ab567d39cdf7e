// Labels along contour lines, placed as plain data: on straight enough
// stretches of lines long enough to carry one, turned with the line but
// never upside down, inside the map and clear of every other label.
#pragma once

#include <string>
#include <vector>

#include "cairo/picture_layout.h"

namespace kartovan {

struct PagePoint {
  double x = 0, y = 0;  // points
};

struct LabelledLine {
  std::vector<PagePoint> points;
  std::string label;
};

struct LineLabel {
  double x = 0, y = 0;  // the centre of the text
  double angle = 0;     // radians, clockwise from the page's x axis, within ±90°
  double width = 0, height = 0;
  std::string text;
  std::size_t line = 0;  // which of the lines it labels
  // The box that holds the turned text, with which collisions are judged.
  Box bounds() const;
};

inline constexpr double kLineLabelSize = 6.5;

// Labels for `lines`, at most one each 200 points along a line, none on a
// line shorter than four times its label; `taken` are the boxes already
// drawn there (the points' labels) and grow by the labels placed.
std::vector<LineLabel> placeLineLabels(const std::vector<LabelledLine>& lines, const Box& map, std::vector<Box>& taken);

// Whether placeLineLabels would look for a place on `line`: a label, and a
// length of at least four times its width. The others need not be held.
bool mayCarryLabel(const LabelledLine& line);

}  // namespace kartovan
