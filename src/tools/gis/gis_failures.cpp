#include "tools/gis/gis_failures.h"

#include "gis/grid_coordinate_system.h"
#include "tools/gis_commands.h"

namespace kartovan::tools {

GDALDriverH outputDriverFor(const ParsedOptions& options, const std::string& output, DatasetKind kind) {
  try {
    return outputDriver(output, options.value("--format").value_or(""), kind);
  } catch (const GisError& error) {
    throw UsageError(error.what());
  }
}

std::vector<std::string> gisSourceFiles(const std::string& path) { return datasetFiles(path); }

std::string coordinateSystemOption(const ParsedOptions& options) {
  const std::string definition = options.value("--crs").value_or("");
  if (definition.empty()) return definition;
  try {
    gridCoordinateSystem(GridSaveHeader{}, definition);
  } catch (const GisError& error) {
    throw UsageError("--crs: " + std::string(error.what()));
  }
  return definition;
}

}  // namespace kartovan::tools
