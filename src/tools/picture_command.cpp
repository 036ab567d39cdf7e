#include "tools/picture_command.h"

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "cairo/colour_map_drawing.h"
#include "contouring/map_cells.h"
#include "contouring/map_legend.h"
#include "dialogue/recording_channel.h"
#include "fields/field_reader.h"
#include "grid_save/grid_save.h"
#include "points/control_point_loading.h"
#include "projection/coordinate_conversion.h"
#include "tools/contour_levels_of_grid.h"
#include "tools/crs_file.h"
#include "tools/output_options.h"
#include "tools/picture_output.h"
#include "tools/point_reading.h"
#include "tools/tool_devices.h"
#include "tools/tool_errors.h"
#if KARTOVAN_WITH_GDAL
#include "gis/contour_export.h"
#include "gis/node_grid.h"
#endif

namespace kartovan::tools {

namespace {

constexpr OptionSpec kPictureOptions[] = {
    kOutputOption,
    {"--points", "", 1, "FILE", "the points to post as dots, read as grid read them (the same options)", "none"},
    kDpiOption,
    {"--no-lines", "", 0, "", "leave out the contour lines", "lines at the map's levels, with GDAL"},
};
constexpr auto kPictureAndPointOptions = withPointReadingOptions(kPictureOptions);

constexpr std::string_view kPictureDetails =
    "--points reads its file as grid reads POINTS: a control point file or a GIS\n"
    "source, with the same field, layer and coordinate system options.\n"
    "Each cell of the character map is filled with the colour of its contour\n"
    "class (the same 21 classes, the undefined nodes grey), beside it the map's\n"
    "legend with a swatch at each key line, below it a scale bar in map units.\n"
    "Built with GDAL, the contour lines at the map's 21 levels are drawn over it.\n"
    "In a PDF the map is drawn at the grid's own map scale, so it matches the\n"
    "printed character map in size.\n";

std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

std::string trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// The character map's legend, cut into its heading (from the title to the
// empty line before the key), key title, key lines and undefined line.
void takeLegend(Session& session, ColourMap& map) {
  RecordingChannel legend(kUnlimitedWidth);
  writeLegend(session, legend);
  const std::vector<std::string> lines = linesOf(legend.bytes());
  std::size_t key = 0;
  while (key < lines.size() && lines[key].find("*** KEY ***") == std::string::npos) ++key;
  if (key + kHighestKeyClass + 2 >= lines.size()) throw RunFailure("the legend has no key");
  std::size_t first = 0;
  while (first < key && lines[first].empty()) ++first;
  map.headingLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin() + static_cast<std::ptrdiff_t>(key));
  map.keyTitle = trimmed(lines[key]);
  map.keyLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(key) + 1,
                      lines.begin() + static_cast<std::ptrdiff_t>(key) + 2 + kHighestKeyClass);
  map.undefinedLine = lines[key + 2 + kHighestKeyClass];
}

// The spacing of the nodes on paper: the grid's spacing at its map scale,
// or the character cell when there is a single column or row.
double spacingInches(Real minimum, Real maximum, Integer count, Real mapScale, Real charactersPerInch) {
  if (count > 1) return (static_cast<double>(maximum) - minimum) / (count - 1) / mapScale;
  return charactersPerInch > 0 ? 1 / static_cast<double>(charactersPerInch) : 0.1;
}

// The map's contour lines through GDAL's contour generator, when this
// kartovan-tools has GDAL; none for a grid of a single row or column.
std::vector<std::vector<MapPoint>> contourLinesOf([[maybe_unused]] const std::string& grid) {
  std::vector<std::vector<MapPoint>> lines;
#if KARTOVAN_WITH_GDAL
  NodeGrid nodes;
  try {
    nodes = readNodeGrid(grid);
  } catch (const GridError&) {
    return lines;
  }
  for (const ContourLine& line : mapContourLines(nodes)) {
    std::vector<MapPoint>& points = lines.emplace_back();
    for (const auto& [x, y] : line.points) points.push_back(MapPoint{x, y});
  }
#endif
  return lines;
}

// The points as grid read them (tools/point_reading.h), at most the first
// 1000 accepted; converted by the grid's projection when it
// has one, or carried into the grid's coordinate system (its CRS file),
// so they stand where gridding put them.
// Posted points the picture cannot show are said so in one line: none
// accepted, or some beyond the map's cells (most often points of no
// coordinate system over a grid of one, or carried into another system).
void warnOfPointsNotShown(const ColourMap& map, const std::vector<MapPoint>& points, const ProgramState& state,
                          const PointsRead& read, const PointReading& reading, const std::string& path,
                          std::ostream& err) {
  const std::string start = "kartovan-tools picture: " + path + ": ";
  if (points.empty()) {
    err << start << "no point to post: " << pointCountsLine(state, read) << "\n";
    return;
  }
  const double width = map.cellWidthInches * map.unitsPerInch;
  const double height = map.cellHeightInches * map.unitsPerInch;
  const double left = map.xMinimum - width / 2, top = map.yMaximum + height / 2;
  long off = 0;
  for (const MapPoint& p : points) {
    if (!(p.x >= left && p.x <= left + map.columns * width && p.y <= top && p.y >= top - map.rows * height)) ++off;
  }
  if (off == 0) return;
  err << start << off << " of " << points.size() << " points lie beyond the map and are not shown";
  if (read.coordinateSystem.empty() && !reading.gridSystem.empty()) {
    err << " (the grid has a coordinate system and the points none: give theirs with --s-srs)";
  }
  err << "\n";
}

std::vector<MapPoint> readPostedPoints(Session& session, const ParsedOptions& options, const std::string& path,
                                       const std::string& grid, const ColourMap& map, const CommandContext& context) {
  ProgramState& state = session.state;
  state.minimumX = state.minimumY = -std::numeric_limits<Real>::max();
  state.maximumX = state.maximumY = std::numeric_limits<Real>::max();
  PointReading reading = pointReadingFor(options, path);
  const GridSaveHeader& header = state.contouring.header;
  if (isProjectionOption(header.projectionOption)) {
    reading.projectionOption = header.projectionOption;
  } else {
    reading.gridSystem = coordinateSystemOfGrid(grid, *context.err, "kartovan-tools picture");
  }
  const PointsRead read = readPoints(session, path, reading);
  if (reading.projectionOption != 0) {
    state.projectionOption = header.projectionOption;
    state.centralMeridian = header.centralMeridian;
    projectControlPoints(session);
  }
  std::vector<MapPoint> points;
  for (Integer i = 1; i <= state.acceptedCount; ++i) points.push_back(MapPoint{state.x[i], state.y[i]});
  warnOfPointsNotShown(map, points, state, read, reading, path, *context.err);
  return points;
}

void runPicture(const ParsedOptions& options, CommandContext& context) {
  const std::string& grid = options.operands[0];
  const std::string output = outputPathFor(options, grid, context);
  const DocumentFormat format =
      pictureFormatOf(output, {DocumentFormat::kPng, DocumentFormat::kSvg, DocumentFormat::kPdf});
  const double dpi = dotsPerInchOf(options);
  if (!options.has("--points")) {
    for (const OptionSpec& option : kPointReadingOptions) {
      if (options.has(option.name)) throw UsageError(std::string(option.name) + " belongs to --points FILE");
    }
  }

  ToolRun run(false);
  Session& session = run.session;
  const ContouringState& c = session.state.contouring;
  const GridSaveHeader& h = c.header;
  readGridAndLevels(session, grid);
  if (!(h.mapScale > 0)) throw RunFailure(grid + ": the map scale is not a positive number of units per inch");

  ColourMap map;
  const std::unique_ptr<InputFile> file = session.devices.fileSystem.openForReading(grid);
  FieldReader reader(*file);
  readGridSaveHeader(reader);
  const MapCells cells = readMapCells(reader, h.rows, h.columns, h.skipFactor, c.levels);
  file->close();
  map.rows = cells.rows;
  map.columns = cells.columns;
  for (int position : cells.positions) {
    map.classes.push_back(position == kUndefinedPosition ? kUndefinedClass : position - kLowestDefinedPosition);
  }
  map.cellWidthInches = spacingInches(h.xMinimum, h.xMaximum, h.columns, h.mapScale, h.horizontalSpacing);
  map.cellHeightInches = spacingInches(h.yMinimum, h.yMaximum, h.rows, h.mapScale, h.verticalSpacing);
  map.unitsPerInch = h.mapScale;
  map.xMinimum = h.xMinimum;
  map.yMaximum = h.yMaximum;
  takeLegend(session, map);
  if (!options.has("--no-lines")) map.contourLines = contourLinesOf(grid);
  if (const std::optional<std::string> points = options.value("--points")) {
    context.inputPath = *points;
    map.points = readPostedPoints(session, options, *points, grid, map, context);
    context.inputPath = grid;
  }

  if (format == DocumentFormat::kPng) {
    const ColourMapLayout layout = layOutColourMap(map);
    checkPngSize(layout.pageWidth / 72, layout.pageHeight / 72, dpi);
  }
  writePictureOutput(drawColourMap(map, format, dpi), context);
}

}  // namespace

const Command& pictureCommand() {
  static const Command command{"picture", "GRID -o OUT.png|OUT.svg|OUT.pdf [--points FILE] [--dpi N] [--no-lines]",
                               "Draw a colour map of a grid-save file with its legend and a scale bar",
                               kPictureAndPointOptions, 1, runPicture, kPictureDetails};
  return command;
}

}  // namespace kartovan::tools
