// What the grid's coordinates are measured in, as a picture labels them:
// the frame's ticks and the scale bar.
#pragma once

#include <string>

namespace kartovan {

struct MapUnits {
  enum class Kind { kNone, kLinear, kDegrees };
  Kind kind = Kind::kNone;  // kNone: plain X Y, no coordinate system known
  double metresPerUnit = 1;  // of a linear unit
  std::string name;          // of a linear unit other than the metre ("ft", "US survey foot")
  double centreLatitude = 0;  // of a geographic grid, for its scale bar
};

enum class Axis { kX, kY };

// A tick's label at `value`, a multiple of `step`: degrees as 35.5°N or
// 120°W, metres as m (or km for steps of 1000 m and more), other linear
// units with their name, plain numbers when there is no system.
std::string tickLabel(double value, double step, const MapUnits& units, Axis axis);

// A scale bar for a frame `frameWidthUnits` wide at its centre: its length
// in map units (1, 2 or 5 times a power of ten of the shown unit, at most
// two fifths of the width) and its label ("50 km", "200 ft", "5000 map
// units"). Length 0 when the width is not a positive number.
struct ScaleBar {
  double mapUnits = 0;
  std::string label;
};
ScaleBar scaleBarFor(double frameWidthUnits, const MapUnits& units);

}  // namespace kartovan
