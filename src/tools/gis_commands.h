// The subcommands that work through GDAL: export (a grid-save file as a
// raster) and contours (its contour lines or bands as vectors). Without
// GDAL they stay in the table and refuse to run, saying why.
#pragma once

#include "tools/command_table.h"

namespace kartovan::tools {

const Command& exportCommand();
const Command& contoursCommand();

// Whether this kartovan-tools was built with GDAL.
bool hasGdal();

}  // namespace kartovan::tools
