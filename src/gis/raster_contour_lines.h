// Contour lines of a raster of node values held by the caller, through
// GDAL's contour generator, without a copy of the values: each value the
// centre of its cell, so the lines run on to the raster's outer edge as
// the cells do.
#pragma once

#include <array>
#include <utility>
#include <vector>

namespace kartovan {

struct RasterContourLine {
  double level = 0;
  std::vector<std::pair<double, double>> points;  // map units
};

// `values` row by row from the top, `noData` where undefined; `transform`
// GDAL's affine transform of the cells' corners. Lines are thinned to a
// quarter of a cell (what a picture of a cell a pixel can show). Levels a
// fixed step apart come in one pass over the rows, their level then within
// a rounding of the one asked for.
// A GisError when GDAL fails.
std::vector<RasterContourLine> rasterContourLines(const std::vector<float>& values, int width, int height,
                                                  const std::array<double, 6>& transform, float noData,
                                                  const std::vector<double>& levels);

}  // namespace kartovan
