// The one reading of control points for every subcommand that takes them
// (grid, picture --points, and whatever else grids or checks points): a
// control point file by the dialogue's rules or any GIS vector source,
// chosen by pointSourceFor; the area-of-interest limits and the 1000-point
// rule of the program state; then the points' coordinate system (the
// source's own, or --s-srs) and, with --t-srs, the points carried into
// another one. The same options give the same points wherever they are read.
#pragma once

#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/session.h"
#include "points/control_point_loading.h"
#include "tools/option_parser.h"
#include "tools/point_source.h"

namespace kartovan::tools {

// Every option of a reading: the field options, --layer, --s-srs, --t-srs.
inline constexpr OptionSpec kPointReadingOptions[6] = {
    kPointFieldOptions[0],
    kPointFieldOptions[1],
    kPointFieldOptions[2],
    {"--layer", "", 1, "NAME", "the layer of a GIS source holding several", "the only layer"},
    {"--s-srs", "", 1, "DEFINITION", "the points' coordinate system (EPSG:4326, WKT, PROJ)", "the GIS source's own"},
    {"--t-srs", "", 1, "DEFINITION|utm", "carry the points into this system first; utm: the WGS 84 UTM zone of their centre",
     "none"},
};

// A subcommand's option table: its own options, then those of a reading.
template <std::size_t N>
constexpr std::array<OptionSpec, N + std::size(kPointReadingOptions)> withPointReadingOptions(
    const OptionSpec (&own)[N]) {
  std::array<OptionSpec, N + std::size(kPointReadingOptions)> all{};
  std::size_t i = 0;
  for (const OptionSpec& option : own) all[i++] = option;
  for (const OptionSpec& option : kPointReadingOptions) all[i++] = option;
  return all;
}

struct PointReading {
  PointSource source;
  std::string layer;
  std::string sourceSystem;  // --s-srs; empty: the source's own
  std::string targetSystem;  // --t-srs; "utm" for the zone of the points' centre
  // The system of a grid the points are drawn over: points of a known
  // system are carried into it when no --t-srs is given.
  std::string gridSystem;
  // A field of a GIS source whose text labels each point; empty: none.
  std::string labelField;
  // The dialogue's conversion (1 UTM, 2 polyconic) follows the reading:
  // geographic points then go in latitude first, and only west of Greenwich.
  Integer projectionOption = 0;
};

// The options of a reading; a UsageError for a coordinate system GDAL does
// not know, or one asked for in a kartovan-tools built without GDAL.
PointReading pointReadingFor(const ParsedOptions& options, const std::string& path);

struct PointsRead {
  LoadEnd end = LoadEnd::kEndOfData;
  int headerLines = 0;
  long missing = 0;    // read without a number for X, Y or Z
  long beyondCap = 0;  // left unread once 1000 points were accepted
  // With --block: accepted points merged into another's block point, and
  // block points dropped past the point limit.
  std::optional<long> mergedInBlocks;
  long beyondLimitAfterBlocks = 0;
  // The system the accepted points are in now, as WKT; empty when they have none.
  std::string coordinateSystem;
  bool inDegrees = false;  // that system is geographic
  std::vector<std::string> labels;  // with a label field: one an accepted point
};

// Reads the points at `path` into the session's program state, whose
// limits apply to the points as read, before any transformation. A
// control point file is read as the dialogue reads it; with a geographic
// --s-srs its fields are latitude, longitude and Z, and the points are put
// in longitude, latitude order. A UsageError when the dialogue's
// conversion is asked for points it cannot take (in a projected system, or
// east of Greenwich in a geographic one) or --t-srs for points of no known
// system; a RunFailure when the source cannot be read (a raster is named so).
PointsRead readPoints(Session& session, const std::string& path, const PointReading& reading);

// "read N, accepted N, header lines N, missing N, outside the limits N,
// beyond the cap N".
std::string pointCountsLine(const ProgramState& state, const PointsRead& read);

}  // namespace kartovan::tools
