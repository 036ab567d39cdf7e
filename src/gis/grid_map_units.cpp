/*
 * Works out what a drawing needs to know of a grid's coordinate system: its name, its linear unit
 * and the direction of true north at the centre. gridMapUnits gets the system from
 * gridCoordinateSystem and returns the defaults when there is none. A geographic system is settled
 * at once with north straight up; for others northAngleAt measures the angle by transforming to
 * degrees and back.
 */
#include "gis/grid_map_units.h"

#include <cmath>
#include <memory>

#include "gis/gdal_support.h"
#include "gis/grid_coordinate_system.h"

namespace kartovan {

namespace {

// The angle of true north at (x, y): a step north in latitude, carried
// back into the grid's system.
std::optional<double> northAngleAt(const OGRSpatialReference& system, double x, double y) {
  std::unique_ptr<OGRSpatialReference> geographic(system.CloneGeogCS());
  if (!geographic) return std::nullopt;
  geographic->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  OGRSpatialReference grid(system);
  grid.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::unique_ptr<OGRCoordinateTransformation> toDegrees(OGRCreateCoordinateTransformation(&grid, geographic.get()));
  std::unique_ptr<OGRCoordinateTransformation> toGrid(OGRCreateCoordinateTransformation(geographic.get(), &grid));
  if (!toDegrees || !toGrid) return std::nullopt;
  double lon = x, lat = y;
  if (!toDegrees->Transform(1, &lon, &lat)) return std::nullopt;
  // 0.01 degree of latitude is about 1.1 km on the ground, short enough for the step to follow the
  // meridian's direction at the point.
  double northX = lon, northY = lat + 0.01;
  if (!toGrid->Transform(1, &northX, &northY)) return std::nullopt;
  // The X difference goes first, so the angle runs clockwise from up: a step of (0, 1000) gives 0,
  // one of (10, 1000) about 0.01 radian.
  const double angle = std::atan2(northX - x, northY - y);
  return std::isfinite(angle) ? std::optional<double>(angle) : std::nullopt;
}

}  // namespace

GridMapUnits gridMapUnits(const GridSaveHeader& header, const std::string& definition) {
  GridMapUnits units;
  // Coordinate systems need PROJ, not GDAL's drivers.
  QuietGdal quiet;
  const std::optional<OGRSpatialReference> system = gridCoordinateSystem(header, definition);
  if (!system) return units;
  units.known = true;
  const char* name = system->GetName();
  units.systemName = name != nullptr ? name : "";
  // The cast comes before the addition so that the sum is formed in double, not in Real.
  const double x = (static_cast<double>(header.xMinimum) + header.xMaximum) / 2;
  const double y = (static_cast<double>(header.yMinimum) + header.yMaximum) / 2;
  if (system->IsGeographic()) {
    units.geographic = true;
    units.northAngle = 0;
    return units;
  }
  const char* unit = nullptr;
  units.metresPerUnit = system->GetLinearUnits(&unit);
  // The tolerance lets a metre factor with rounding noise pass as the metre, which leaves unitName
  // empty. Names other than the two feet are kept as GDAL spells them.
  if (std::fabs(units.metresPerUnit - 1) > 1e-9) {
    const std::string full = unit != nullptr ? unit : "";
    units.unitName = full == "foot" ? "ft" : full == "US survey foot" ? "US ft" : full;
  }
  units.northAngle = northAngleAt(*system, x, y);
  return units;
}

}  // namespace kartovan
