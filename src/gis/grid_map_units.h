// What a picture needs of a grid's coordinate system: its unit, what to
// call the system, and which way north lies at the map's centre.
#pragma once

#include <optional>
#include <string>

#include "grid_save/grid_save.h"

namespace kartovan {

struct GridMapUnits {
  bool known = false;       // false: plain X Y, no system
  bool geographic = false;  // degrees of longitude (X) and latitude (Y)
  double metresPerUnit = 1;
  std::string unitName;     // of a linear unit other than the metre
  std::string systemName;
  // Radians clockwise from grid north (up) to true north at the centre.
  std::optional<double> northAngle;
};

// The grid's system: the definition when given (as GDAL reads it),
// otherwise the one of its projection option.
GridMapUnits gridMapUnits(const GridSaveHeader& header, const std::string& definition = "");

}  // namespace kartovan
