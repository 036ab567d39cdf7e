// The subcommands that work through GDAL: export (a grid-save file as a
// raster) and contours (its contour lines or bands as vectors). Without
// GDAL they stay in the table and refuse to run, saying why.
#pragma once

#include <string>
#include <vector>

#include "tools/command_table.h"

namespace kartovan::tools {

const Command& exportCommand();
const Command& contoursCommand();

// Whether this kartovan-tools was built with GDAL.
bool hasGdal();

// The files of the GIS source at `path` as GDAL lists them (a Shapefile's
// .shp, .dbf, .shx, .prj...); none without GDAL or when GDAL opens none.
std::vector<std::string> gisSourceFiles(const std::string& path);

}  // namespace kartovan::tools
