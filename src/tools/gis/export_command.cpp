/*
 * Writes a grid-save file's nodes as one raster through exportRaster. runExport gathers path,
 * driver, coordinate system and nodata value into a GisOutput first, then reads the nodes and
 * exports them inside runGisWork, and ends by reading the output back to see whether its
 * coordinate system was kept. The unit also answers hasGdal for a build that has GDAL.
 */
#include "gis/raster_export.h"
#include "tools/gis/gis_failures.h"
#include "tools/gis_commands.h"
#include "tools/option_answers.h"
#include "tools/output_options.h"

namespace kartovan::tools {

namespace {

const OptionSpec kExportOptions[] = {
    kOutputOption,
    {"--format", "", 1, "DRIVER", "a GDAL raster driver: GTiff, AAIGrid, netCDF, XYZ...", "from OUT's extension"},
    {"--crs", "", 1, "DEFINITION", "the coordinate system, as GDAL reads it (EPSG:32632, WKT, PROJ)",
     "the grid's CRS file, or its projection; none for X Y Z"},
    {"--nodata", "", 1, "VALUE", "the value of undefined cells", "1E+32"},
};

// With X-minimum 100 and X increment 10, node i = 3 lies at 100 + 3 x 10 = 130 and its cell spans
// 125 to 135; the cell of node 0 begins at 95, half an increment outside the data extent.
constexpr std::string_view kExportDetails =
    "The format follows OUT's extension (.tif GeoTIFF, .asc ESRI ASCII grid, .nc\n"
    "netCDF, .xyz) unless --format names a driver. One Float32 cell per grid node,\n"
    "the node at the cell's centre: node (i, j), from 0, lies at X-minimum + i x X\n"
    "increment, Y-maximum - j x Y increment, so the raster reaches half an increment\n"
    "beyond the data extent on every side. Computed nodes keep their values bit for\n"
    "bit; columns passed over by the skip factor are interpolated linearly in X\n"
    "between the computed nodes on either side; undefined nodes, and skipped columns\n"
    "next to one, are nodata (1E+32). A grid of the UTM conversion gets its\n"
    "transverse Mercator (Clarke 1866, scale 0.9996, no false easting or northing),\n"
    "one of the conic conversion the Lambert conformal conic with standard parallels\n"
    "33 and 45 and its origin at the cone's apex, which lies within about 70 m of the\n"
    "program's formulas; the central meridian is taken west of Greenwich. A grid\n"
    "gridded in a coordinate system (kartovan-tools grid with a GIS source, --s-srs\n"
    "or --t-srs) has it in GRID.crs, which is used unless GRID was written again\n"
    "since. The map title is the band's description.\n";

void runExport(const ParsedOptions& options, CommandContext& context) {
  const std::string& grid = options.operands[0];
  const std::string output = outputPathFor(options, grid, context, gridCrsFiles(grid));
  // Called for its refusal alone: the driver it returns is dropped, and an unknown format ends
  // here before the nodes are read.
  outputDriverFor(options, output, DatasetKind::kRaster);
  GisOutput destination{output, options.value("--format").value_or(""),
                        outputCoordinateSystem(options, grid, context, "kartovan-tools export")};
  destination.inputs = context.inputPaths;
  // Without the option GisOutput's own noData stands.
  if (const auto value = options.value("--nodata")) destination.noData = numberAnswer("--nodata", *value);
  runGisWork(grid, [&] {
    const NodeGrid nodes = readNodeGrid(grid);
    exportRaster(nodes, destination);
    warnOfLostCoordinateSystem(output, nodes, destination.coordinateSystem, context, "kartovan-tools export");
  });
}

}  // namespace

const Command& exportCommand() {
  static const Command command{"export", "GRID -o OUT [options]",
                               "Write a grid-save file as a raster in any format GDAL writes",
                               kExportOptions, 1, runExport, kExportDetails};
  return command;
}

// The unit for builds without GDAL defines the same function to give false, so a program can hold
// one of the two, not both.
bool hasGdal() { return true; }

}  // namespace kartovan::tools
