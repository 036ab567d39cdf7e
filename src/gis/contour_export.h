// Contour lines, or the filled bands between them, of a grid-save file's
// nodes through GDAL's contour generator, into any vector format GDAL
// writes. The levels default to the map's own: the lower bounds of its 21
// key lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gis/dataset_output.h"
#include "gis/node_grid.h"

namespace kartovan {

struct ContourExport {
  GisOutput output;
  std::vector<double> levels;    // empty: the map's levels, unless an interval is given
  std::optional<double> interval;  // every multiple of it
  // Polygons between neighbouring levels, one feature per band, in place
  // of lines.
  bool bands = false;
};

// The 21 contour levels of the map: lowest contour value + k x interval,
// k = 0 to 20, as the key lines print them.
std::vector<double> mapContourLevels(const NodeGrid& grid);

// Lines carry their level in the field "level"; bands the levels they lie
// between in "level_min" and "level_max". Where a format keeps no such
// field, lines carry their level as Z. A GisError when GDAL cannot write
// it; the destination is then left as it was. True when the map's levels
// were asked for and every node has one value: the dataset then holds no
// feature.
bool exportContours(const NodeGrid& grid, const ContourExport& request);

}  // namespace kartovan
