// The residuals file of validate, through the GIS layer.
#include "gis/residual_points.h"
#include "tools/gis/gis_failures.h"
#include "tools/gis_commands.h"

namespace kartovan::tools {

void checkResidualOutput(const ParsedOptions& options, const std::string& destination) {
  try {
    // The driver's option is --driver here, not --format, which is why outputDriverFor does not
    // serve.
    outputDriver(destination, options.value("--driver").value_or(""), DatasetKind::kVector);
  } catch (const GisError& error) {
    throw UsageError(error.what());
  }
  coordinateSystemOption(options);
}

void writeResidualOutput(const ParsedOptions& options, const std::string& destination, const ResidualColumns& columns,
                         const GridSaveHeader& header, const std::string& pointsSystem,
                         const std::vector<std::string>& inputs) {
  std::vector<ResidualPoint> points;
  // The columns run in parallel: x sets the count, and the other four must be at least as long.
  for (std::size_t i = 0; i < columns.x.size(); ++i) {
    points.push_back({columns.x[i], columns.y[i], columns.z[i], columns.estimates[i], columns.neighbours[i]});
  }
  std::string system = coordinateSystemOption(options);
  // --crs wins over the points' own system; with both empty the header handed on below is left to
  // give the projection.
  if (system.empty()) system = pointsSystem;
  const GisOutput output{destination, options.value("--driver").value_or(""), system, std::nullopt, inputs};
  // No grid is read here, so a GridError would be reported under the output's name.
  runGisWork(destination, [&] { writeResidualPoints(points, header, output); });
}

}  // namespace kartovan::tools
