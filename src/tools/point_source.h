// Where points are read from: the program's own control point file, or any
// vector source GDAL reads (a CSV with a header, a GeoPackage, a Shapefile,
// GeoJSON...). Either way the points go through the same limits, the same
// 1000-point rule and the same gridding (tools/point_reading.h).
#pragma once

#include <string>

#include "tools/option_parser.h"

namespace kartovan::tools {

// --x-field, --y-field and --z-field.
inline constexpr OptionSpec kPointFieldOptions[3] = {
    {"--x-field", "", 1, "NAME", "field of a GIS source holding X (easting or longitude)",
     "the geometry, or x, lon, longitude..."},
    {"--y-field", "", 1, "NAME", "field of a GIS source holding Y (northing or latitude)",
     "the geometry, or y, lat, latitude..."},
    {"--z-field", "", 1, "NAME", "field of a GIS source holding Z", "the geometry's Z, or z"},
};

struct PointSource {
  bool throughGdal = false;
  std::string xField, yField, zField;
};

// Through GDAL when a field option is given or the file's extension is one
// a GDAL vector driver reads (.csv, .gpkg, .shp, .geojson, ...) other than
// .txt, which stays a control point file.
PointSource pointSourceFor(const ParsedOptions& options, const std::string& path);

}  // namespace kartovan::tools
