#include "tools/picture_command.h"

#include <limits>
#include <string>
#include <vector>

#include "cairo/colour_map_drawing.h"
#include "contouring/map_cells.h"
#include "contouring/map_legend.h"
#include "fields/field_reader.h"
#include "dialogue/recording_channel.h"
#include "grid_save/grid_save.h"
#include "points/control_point_loading.h"
#include "projection/coordinate_conversion.h"
#include "tools/contour_levels_of_grid.h"
#include "tools/output_options.h"
#include "tools/picture_output.h"
#include "tools/crs_file.h"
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
std::vector<MapPoint> readPostedPoints(Session& session, const ParsedOptions& options, const std::string& path,
                                       const std::string& grid, const CommandContext& context) {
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
  readPoints(session, path, reading);
  if (reading.projectionOption != 0) {
    state.projectionOption = header.projectionOption;
    state.centralMeridian = header.centralMeridian;
    projectControlPoints(session);
  }
  std::vector<MapPoint> points;
  for (Integer i = 1; i <= state.acceptedCount; ++i) points.push_back(MapPoint{state.x[i], state.y[i]});
  return points;
}

void runPicture(const ParsedOptions& options, CommandContext& context) {
  const std::string& grid = options.operands[0];
  const std::optional<std::string> pointsFile = options.value("--points");
  const std::string output =
      outputPathFor(options, grid, context, pointsFile ? std::vector<std::string>{*pointsFile} : std::vector<std::string>{});
  const DocumentFormat format =
      pictureFormatOf(output, {DocumentFormat::kPng, DocumentFormat::kSvg, DocumentFormat::kPdf});
  const double dpi = dotsPerInchOf(options);
  if (!options.has("--points")) {
    for (const OptionSpec& option : kPointReadingOptions) {
      if (options.has(option.name)) throw UsageError(std::string(option.name) + " belongs to --points FILE");
    }
  }

  // Refused as export and contours refuse it, with the same words.
  refuseDamagedGridSave(grid);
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
    map.points = readPostedPoints(session, options, *points, grid, context);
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
