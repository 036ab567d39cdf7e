// The subcommands that work through GDAL: export (a grid-save file as a
// raster) and contours (its contour lines or bands as vectors). Without
// GDAL they stay in the table and refuse to run, saying why.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fields/real.h"
#include "grid_save/grid_save.h"
#include "tools/command_table.h"

namespace kartovan::tools {

const Command& exportCommand();
const Command& contoursCommand();

// Whether this kartovan-tools was built with GDAL.
bool hasGdal();

// The files of the GIS source at `path` as GDAL lists them (a Shapefile's
// .shp, .dbf, .shx, .prj...); none without GDAL or when GDAL opens none.
std::vector<std::string> gisSourceFiles(const std::string& path);

// The residuals of a validation (estimate - z, one point each; no estimate
// where none is given) into the vector file of `-o`, in the driver of
// `--driver` or its extension and the coordinate system of `--crs`, else
// that of the points (`pointsSystem`, as the point reader gives it), else
// the grid's projection. The driver and the system are checked first
// (checkResidualOutput), before any work.
struct ResidualColumns {
  std::span<const Real> x, y, z;
  std::span<const std::optional<double>> estimates;
  std::span<const int> neighbours;
};
void checkResidualOutput(const ParsedOptions& options, const std::string& destination);
// No file it writes (a Shapefile's .dbf) may be one of `inputs`.
void writeResidualOutput(const ParsedOptions& options, const std::string& destination, const ResidualColumns& columns,
                         const GridSaveHeader& header, const std::string& pointsSystem,
                         const std::vector<std::string>& inputs);

}  // namespace kartovan::tools
