// Control points from any vector source GDAL reads (CSV with a header,
// GeoPackage, Shapefile, GeoJSON...), loaded into the program state by the
// control point file's own rules: the area-of-interest limits, the 1000
// accepted points, the counts.
#pragma once

#include <string>

#include "points/control_point_loading.h"

namespace kartovan {

struct VectorPointFields {
  // Fields holding the geometry's X (easting or longitude) and Y (northing
  // or latitude); empty: the layer's point geometry, or for a table without
  // geometry the first field named x, lon, long, longitude, lng or easting
  // and y, lat, latitude or northing, in any case.
  std::string x;
  std::string y;
  // The field holding Z; empty: the geometry's Z, or a field named z.
  std::string z;
  // The program's geographic points have latitude first: with a coordinate
  // conversion to follow, X takes the geometry's Y and Y its X.
  bool latitudeFirst = false;
};

// Reads the first layer of `source`. Numbers kept as text (a CSV's
// columns) are read by the number rule of the control point files; a
// feature without a value for X, Y or Z is read but never accepted. A
// GisError when the source does not open, has no layer, names a field it
// lacks, or holds a geometry that is not a point.
LoadEnd loadVectorPoints(ProgramState& state, const std::string& source, const VectorPointFields& fields);

}  // namespace kartovan
