// Writes a grid-save file's nodes as a raster in any format GDAL writes.
#pragma once

#include "gis/dataset_output.h"
#include "gis/node_grid.h"

namespace kartovan {

// Float32 values, one cell per node with the node at its centre, nodata
// for undefined nodes. A GisError when GDAL cannot write it; the
// destination is then left as it was.
void exportRaster(const NodeGrid& grid, const GisOutput& output);

}  // namespace kartovan
