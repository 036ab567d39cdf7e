/*
 * Checks the GIS options of the command line, finds the coordinate system an output should carry
 * and tests what the output kept. Option errors from GDAL become UsageError here, so they refuse
 * the command line instead of counting as a failed run. outputCoordinateSystem builds on
 * coordinateSystemOption, and its result is the definition that warnOfLostCoordinateSystem later
 * takes.
 */
#include "tools/gis/gis_failures.h"

#include <sys/stat.h>

#include <ostream>

#include "gis/grid_coordinate_system.h"
#include "tools/crs_file.h"
#include "tools/gis_commands.h"

namespace kartovan::tools {

GDALDriverH outputDriverFor(const ParsedOptions& options, const std::string& output, DatasetKind kind) {
  try {
    return outputDriver(output, options.value("--format").value_or(""), kind);
  } catch (const GisError& error) {
    throw UsageError(error.what());
  }
}

std::vector<std::string> gridCrsFiles(const std::string& grid) {
  const std::string path = crsFilePathFor(grid);
  struct stat status {};
  // Whatever makes stat fail, not absence alone, counts as having no CRS file.
  if (::stat(path.c_str(), &status) != 0) return {};
  return {path};
}

std::vector<std::string> gisSourceFiles(const std::string& path) { return datasetFiles(path); }

std::string coordinateSystemOption(const ParsedOptions& options) {
  const std::string definition = options.value("--crs").value_or("");
  if (definition.empty()) return definition;
  try {
    // A default header will do, as no grid is read yet; the resulting system is dropped, because
    // the call serves to have the definition judged.
    gridCoordinateSystem(GridSaveHeader{}, definition);
  } catch (const GisError& error) {
    throw UsageError("--crs: " + std::string(error.what()));
  }
  return definition;
}

std::string outputCoordinateSystem(const ParsedOptions& options, const std::string& grid, const CommandContext& context,
                                   std::string_view who) {
  const std::string definition = coordinateSystemOption(options);
  if (!definition.empty()) return definition;
  return coordinateSystemOfGrid(grid, *context.err, who);
}

void warnOfLostCoordinateSystem(const std::string& path, const NodeGrid& grid, const std::string& definition,
                                const CommandContext& context, std::string_view who) {
  // With an empty definition the header's projection counts as the grid's system, so its loss is
  // warned of too.
  const std::optional<OGRSpatialReference> system = gridCoordinateSystem(grid.saved.header, definition);
  const ReadBackSystem readBack = readBackSystemOf(path);
  if (!system && readBack == ReadBackSystem::kGeographic) {
    *context.err << who << ": " << path
                 << ": the grid has no coordinate system, and readers of this format take its X and Y for WGS 84"
                    " longitude and latitude\n";
  } else if (system && readBack == ReadBackSystem::kNone) {
    const char* name = system->GetName();
    *context.err << who << ": " << path << ": this format keeps no coordinate system; the grid's is "
                 << (name != nullptr && *name != '\0' ? name : "unnamed") << "\n";
  }
}

}  // namespace kartovan::tools
