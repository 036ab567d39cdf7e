/*
 * Reads coordinate systems from text, describes them, and carries control points between them.
 * Each public function parses its definitions anew, so no system or transformation is kept from
 * one call to the next. The two functions that take points build one transformation for the whole
 * set and pass the points through it one by one, from index 1. One only reads the state, to choose
 * a UTM zone; the other overwrites its coordinates.
 */
#include "gis/point_systems.h"

#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "fields/real.h"
#include "gis/gdal_support.h"
#include "gis/grid_coordinate_system.h"

namespace kartovan {

namespace {

OGRSpatialReference systemOf(const std::string& definition) {
  return *gridCoordinateSystem(GridSaveHeader{}, definition);
}

// Frees through GDAL's own function, because the object was allocated inside the library.
struct TransformationDeleter {
  void operator()(OGRCoordinateTransformation* t) const { OGRCoordinateTransformation::DestroyCT(t); }
};
using Transformation = std::unique_ptr<OGRCoordinateTransformation, TransformationDeleter>;

Transformation transformationBetween(const OGRSpatialReference& from, const OGRSpatialReference& to) {
  QuietGdal quiet;
  Transformation t(OGRCreateCoordinateTransformation(&from, &to));
  if (!t) QuietGdal::failWith("no transformation between the points' coordinate system and the target");
  return t;
}

}  // namespace

std::string coordinateSystemWkt(const std::string& definition) {
  const OGRSpatialReference system = systemOf(definition);
  char* text = nullptr;
  const char* const options[] = {"FORMAT=WKT2_2019", nullptr};
  std::string wkt;
  if (system.exportToWkt(&text, options) == OGRERR_NONE && text != nullptr) wkt = text;
  // The text is GDAL's allocation and is already copied into `wkt`, so it is freed here, before
  // the throw below could skip it; CPLFree accepts null.
  CPLFree(text);
  if (wkt.empty()) throw GisError("cannot write the coordinate system " + definition + " as WKT");
  return wkt;
}

SystemKind systemKindOf(const std::string& definition) {
  const OGRSpatialReference system = systemOf(definition);
  if (system.IsProjected()) return SystemKind::kProjected;
  if (system.IsGeographic()) return SystemKind::kGeographic;
  return SystemKind::kOther;
}

std::string systemNameOf(const std::string& definition) {
  const OGRSpatialReference system = systemOf(definition);
  const char* name = system.GetName();
  return name != nullptr && *name != '\0' ? name : "an unnamed system";
}

std::string utmZoneOfPoints(const ProgramState& state, const std::string& system) {
  if (state.acceptedCount < 1) throw GisError("no point to choose a UTM zone for");
  OGRSpatialReference wgs84;
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  wgs84.SetWellKnownGeogCS("WGS84");
  const Transformation t = transformationBetween(systemOf(system), wgs84);
  // The longitudes' extent as read, and with those west of Greenwich taken
  // round by 360 degrees: points on both sides of 180 (Fiji, the Aleutians)
  // span the narrower of the two, whose centre is theirs.
  double west = std::numeric_limits<double>::max(), east = -west, south = west, north = -west;
  double westRound = west, eastRound = east;
  for (std::size_t i = 1; i <= acceptedPointCount(state); ++i) {
    double x = state.x[i], y = state.y[i];
    if (!t->Transform(1, &x, &y)) throw GisError("a point has no place in WGS 84 longitude and latitude");
    west = std::min(west, x);
    east = std::max(east, x);
    westRound = std::min(westRound, x < 0 ? x + 360 : x);
    eastRound = std::max(eastRound, x < 0 ? x + 360 : x);
    south = std::min(south, y);
    north = std::max(north, y);
  }
  double longitude = (west + east) / 2;
  // 179 and -170 span 349 as read but 11 as 179 to 190, so the centre becomes 184.5 and then
  // -175.5. On a tie, such as -90 and 90, the centre as read stands.
  if (eastRound - westRound < east - west) {
    longitude = (westRound + eastRound) / 2;
    if (longitude >= 180) longitude -= 360;
  }
  const double latitude = (south + north) / 2;
  // A centre of 10.5 gives floor(190.5 / 6) + 1 = 32. Longitude 180 exactly would give 61, which
  // the clamp brings back to 60.
  const int zone = std::clamp(static_cast<int>(std::floor((longitude + 180) / 6)) + 1, 1, 60);
  return "EPSG:" + std::to_string((latitude >= 0 ? 32600 : 32700) + zone);
}

void transformControlPoints(ProgramState& state, const std::string& from, const std::string& to) {
  const Transformation t = transformationBetween(systemOf(from), systemOf(to));
  for (std::size_t i = 1; i <= acceptedPointCount(state); ++i) {
    double x = state.x[i], y = state.y[i];
    // The transformation works on local copies, so the message can still quote the point as it was
    // given. Points before this one are already overwritten when the error is thrown.
    if (!t->Transform(1, &x, &y) || !std::isfinite(x) || !std::isfinite(y)) {
      throw GisError("point " + std::to_string(i) + " (" + std::to_string(state.x[i]) + ", " +
                     std::to_string(state.y[i]) + ") has no place in the target coordinate system");
    }
    state.x[i] = checkedReal(x);
    state.y[i] = checkedReal(y);
  }
}

}  // namespace kartovan
