// How the GIS adapters' failures reach the command line: a file that is
// not a usable grid and a failure of GDAL end the run (exit status 1); an
// output format or coordinate system GDAL does not know is refused with
// the command line (exit status 2).
#pragma once

#include <string>
#include <vector>

#include "gis/gdal_support.h"
#include "gis/node_grid.h"
#include "tools/command_table.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

// The driver for `-o` and `--format`, and the `--crs` definition, checked
// before any file is read.
GDALDriverH outputDriverFor(const ParsedOptions& options, const std::string& output, DatasetKind kind);
std::string coordinateSystemOption(const ParsedOptions& options);

// The grid's coordinate system for an output: --crs, else the grid's CRS
// file (a stale one is warned of and not used), else empty (the header's
// projection, or none).
std::string outputCoordinateSystem(const ParsedOptions& options, const std::string& grid, const CommandContext& context,
                                   std::string_view who);

// Warns when the output at `path` was to carry a coordinate system (the
// grid's, or `definition`) and reads back without one, or the grid has
// none and the output reads back in longitude and latitude (GeoJSON, KML).
void warnOfLostCoordinateSystem(const std::string& path, const NodeGrid& grid, const std::string& definition,
                                const CommandContext& context, std::string_view who);

// The grid's CRS file, which an export reads, when there is one.
std::vector<std::string> gridCrsFiles(const std::string& grid);

// Runs `work`, turning a GridError (naming `grid`) and a GisError into a
// RunFailure, an output over an input into a UsageError.
template <typename Work>
void runGisWork(const std::string& grid, Work&& work) {
  try {
    work();
  } catch (const OutputOverInput& error) {
    throw UsageError(error.what());
  } catch (const GridError& error) {
    throw RunFailure(grid + ": " + error.what());
  } catch (const GisError& error) {
    throw RunFailure(error.what());
  }
}

}  // namespace kartovan::tools
