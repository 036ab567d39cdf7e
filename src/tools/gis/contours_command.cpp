/*
 * Turns the command line of contours into one request for exportContours. runContours settles
 * path, driver, coordinate system and levels before it reads the nodes, so a refused answer costs
 * no work; reading and writing then run inside runGisWork, which gives their failures an exit
 * status. Notes on standard error follow the export. contoursCommand supplies the table entry that
 * ties options, help and runContours together.
 */
#include "gis/contour_export.h"
#include "tools/gis/gis_failures.h"
#include "tools/gis_commands.h"
#include "tools/option_answers.h"
#include "tools/output_options.h"

namespace kartovan::tools {

namespace {

// The numeral counts the values that follow an option, so --bands with 0 is a plain flag; the last
// text tells what holds without the option.
const OptionSpec kContoursOptions[] = {
    kOutputOption,
    {"--levels", "", 1, "Z1,Z2,...", "contour at these values", "the map's 21 levels"},
    {"--interval", "", 1, "Z", "contour at every multiple of Z", "the map's 21 levels"},
    {"--bands", "", 0, "", "filled polygons between levels, one per class", "lines"},
    {"--format", "", 1, "DRIVER", "a GDAL vector driver: GPKG, GeoJSON, ESRI Shapefile, DXF...", "from OUT's extension"},
    {"--crs", "", 1, "DEFINITION", "the coordinate system, as GDAL reads it (EPSG:32632, WKT, PROJ)",
     "the grid's CRS file, or its projection; none for X Y Z"},
};

constexpr std::string_view kContoursDetails =
    "Contour lines through GDAL's contour generator, over the grid's nodes as\n"
    "export writes them, by default at the map's own levels: lowest contour value +\n"
    "k x contour interval, k = 0 to 20, the lower bounds of the legend's key lines.\n"
    "Each line carries its level in the field \"level\"; with --bands each class of\n"
    "the map between two levels is one (multi)polygon with \"level_min\" and\n"
    "\"level_max\". Lines and bands stop at the outer nodes. The format follows OUT's\n"
    "extension (.gpkg, .geojson, .shp, .dxf, .kml) unless --format names a driver;\n"
    "where a format keeps no fields (DXF) a line's level is its Z. The coordinate\n"
    "system is the one export writes; GeoJSON is written as RFC 7946 has it, in\n"
    "WGS 84 longitude and latitude, and a GeoPackage of a grid without one is in the\n"
    "undefined Cartesian system.\n";

void runContours(const ParsedOptions& options, CommandContext& context) {
  const std::string& grid = options.operands[0];
  ContourExport request;
  request.output.destination = outputPathFor(options, grid, context, gridCrsFiles(grid));
  // Called to refuse a format GDAL does not know before the nodes are read; the driver it returns
  // is dropped, and the request carries just the name.
  outputDriverFor(options, request.output.destination, DatasetKind::kVector);
  request.output.format = options.value("--format").value_or("");
  request.output.coordinateSystem = outputCoordinateSystem(options, grid, context, "kartovan-tools contours");
  request.output.inputs = context.inputPaths;
  if (options.has("--levels") && options.has("--interval")) throw UsageError("give --levels or --interval, not both");
  if (const auto list = options.value("--levels")) request.levels = numberListAnswer("--levels", *list);
  if (const auto interval = options.value("--interval")) {
    request.interval = numberAnswer("--interval", *interval);
    // Written as not above 0 so that a NaN would be refused along with 0 and negative values.
    if (!(*request.interval > 0)) refuseAnswer("--interval", *interval, "the interval must be above 0");
  }
  request.bands = options.has("--bands");
  runGisWork(grid, [&] {
    const NodeGrid nodes = readNodeGrid(grid);
    if (exportContours(nodes, request) && context.err != nullptr) {
      bool varies = false;
      for (std::size_t at = 0; at < nodes.values.size() && !varies; ++at) {
        // One computed, defined node that differs from the header's minimum settles which note is
        // printed: the header's single value, or a grid that holds one value throughout.
        varies = nodes.computed[at] && nodes.values[at] != kNoDataValue &&
                 nodeDiffers(NodeRecord{nodes.values[at], 1}, static_cast<Real>(nodes.zMinimum));
      }
      *context.err << "kartovan-tools contours: " << grid << ": "
                   << (varies ? headerOneValueNote(nodes.zMinimum, true) : oneValueNote(nodes.zMinimum))
                   << ": no contour line was written\n";
    }
    // Has to follow the export, since it reads the finished output back to see which system
    // survived.
    warnOfLostCoordinateSystem(request.output.destination, nodes, request.output.coordinateSystem, context,
                               "kartovan-tools contours");
  });
}

}  // namespace

const Command& contoursCommand() {
  // Built at the first call and kept from then on, so the returned reference stays valid.
  static const Command command{"contours", "GRID -o OUT [options]",
                               "Write a grid-save file's contour lines or bands in any vector format GDAL writes",
                               kContoursOptions, 1, runContours, kContoursDetails};
  return command;
}

}  // namespace kartovan::tools
