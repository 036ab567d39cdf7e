// Control points from any vector source GDAL reads (CSV with a header,
// GeoPackage, Shapefile, GeoJSON...), loaded into the program state by the
// control point file's own rules: the area-of-interest limits, the 1000
// accepted points, the counts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // The layer to read; empty: the source's only layer.
  std::string layer = {};
  // A field whose text labels each point, as the source holds it; empty: none.
  std::string label = {};
};

struct VectorPointsRead {
  LoadEnd end = LoadEnd::kEndOfData;
  long missing = 0;    // points read without a value for X, Y or Z
  long beyondCap = 0;  // points left unread once 1000 were accepted
  // The layer's coordinate system as WKT; empty when it has none.
  std::string coordinateSystem;
  // With a label field: its text for each accepted point, in their order.
  std::vector<std::string> labels;
};

// Reads one layer of `source`. Numbers kept as text (a CSV's columns) are
// read whole by the number grammar of the control point files, blanks
// around them trimmed; in a CSV separated by semicolons a decimal comma
// (53,52) is a decimal point. Text that is not a number so (NA, 12 m, an
// empty field) is a missing value: the point is read but never accepted.
// A multi-point feature gives each of its points. A GisError when the
// source does not open, has no layer, has several and none is named (the
// message lists them), names a field it lacks, or holds a geometry that is
// not a point.
//
// `progress`, when given, is called every few thousand features with the
// features read and the layer's count (below it until the end, where both
// are the features read), when GDAL knows that count without reading the
// layer or, for a CSV file, as its size estimates it: the source is read
// once.
using FeatureProgress = std::function<void(long long read, long long count)>;
VectorPointsRead readVectorPoints(ProgramState& state, const std::string& source, const VectorPointFields& fields,
                                  const FeatureProgress& progress = {});
LoadEnd loadVectorPoints(ProgramState& state, const std::string& source, const VectorPointFields& fields);

// The value of a text field by the rule above; nothing when it is missing.
// `decimalComma`: a single comma between digits is the decimal point.
std::optional<Real> numberOfText(std::string_view text, bool decimalComma);

// The name of the raster format GDAL finds in the regular file at `path`
// (not counting the XYZ driver, which takes any table of numbers); empty
// when it finds none or the file is also a vector source.
std::string rasterFormatOf(const std::string& path);

}  // namespace kartovan
