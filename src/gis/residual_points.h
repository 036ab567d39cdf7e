// The residuals of a validation, one point feature per control point, into
// any vector format GDAL writes: fields x, y, z, estimate, residual
// (estimate - z) and neighbours (the points the estimate averaged; 0 when
// none lay within the radius, and estimate and residual are then unset).
#pragma once

#include <optional>
#include <vector>

#include "gis/dataset_output.h"
#include "grid_save/grid_save.h"

namespace kartovan {

struct ResidualPoint {
  double x = 0, y = 0, z = 0;
  std::optional<double> estimate;  // none: no point within the radius
  int neighbours = 0;
};

// Writes `points` in the coordinate system of `header`'s projection, or
// `output.coordinateSystem` when given. A GisError when GDAL cannot write
// them; the destination is then left as it was.
void writeResidualPoints(const std::vector<ResidualPoint>& points, const GridSaveHeader& header,
                         const GisOutput& output);

}  // namespace kartovan
