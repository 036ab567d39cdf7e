/*
 * Draws a grid-save file as a PNG, SVG or PDF map with a legend, contour lines and posted points.
 * runPicture checks the options, reads the grid into the session's state and fixes the frame and
 * pixel size from its header. One pass over the records fills a sample at that size, from which
 * the classes, lines and cell raster are made before it is let go. Points are loaded last, through
 * the same session, because their projection comes from the grid's header there. The frame in
 * PictureSpec is shared: lines are placed by it and points tested against it.
 */
#include "tools/picture_command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "cairo/colour_map_drawing.h"
#include "cairo/colour_ramp.h"
#include "cairo/round_numbers.h"
#include "contouring/contouring_sequence.h"
#include "contouring/grid_scan.h"
#include "dialogue/error_recovery.h"
#include "fields/field_reader.h"
#include "grid_save/grid_save.h"
#include "grid_save/grid_save_reading.h"
#include "grid_save/node_record.h"
#include "points/control_point_loading.h"
#include "projection/coordinate_conversion.h"
#include "tools/contour_levels_of_grid.h"
#include "tools/crs_file.h"
#include "tools/error_report.h"
#include "tools/output_options.h"
#include "tools/picture_classes.h"
#include "tools/picture_grid_sample.h"
#include "tools/picture_output.h"
#include "tools/point_reading.h"
#include "tools/tool_devices.h"
#include "tools/tool_errors.h"
#if KARTOVAN_WITH_GDAL
#include "gis/grid_map_units.h"
#include "gis/raster_contour_lines.h"
#endif

namespace kartovan::tools {

namespace {

constexpr OptionSpec kPictureOptions[] = {
    kOutputOption,
    {"--points", "", 1, "FILE", "the points to post as dots, read as grid read them (the same options)", "none"},
    {"--point-values", "", 1, "FIELD", "colour each point by this field on a ramp centred on 0 (z: its Z)", "black dots"},
    {"--labels", "", 1, "FIELD", "label each point with the text of this field of a GIS source (z: its Z)", "none"},
    {"--levels", "", 1, "Z1,Z2,...", "classes and contour lines at these values", "the map's 21 classes"},
    {"--interval", "", 1, "Z", "classes and lines at every multiple of Z, every fifth heavier", "the map's 21 classes"},
    {"--classes", "", 1, "quantile[:N]", "N classes (10) of equal numbers of cells, for skewed data",
     "the map's 21 classes"},
    kDpiOption,
    {"--width", "", 1, "N", "the map N pixels wide (PNG), or N/dpi inches (PDF, SVG)",
     "the map scale, at most 2000 pixels a side, a PNG at least 800"},
    {"--no-lines", "", 0, "", "leave out the contour lines", "lines at the class bounds, with GDAL"},
};
constexpr auto kPictureAndPointOptions = withPointReadingOptions(kPictureOptions);

// The 2000 and 800 pixels here and in the --width default repeat the two constants below and have
// to change with them.
constexpr std::string_view kPictureDetails =
    "The grid's cells in the colours of their classes, inside a frame with ticks in\n"
    "the grid's units on all four sides, the title above, the projection and\n"
    "estimator under it, a colour legend with the class bounds and the colour of\n"
    "undefined nodes, a scale bar and, where the coordinate system is known, a\n"
    "north arrow. By default the classes are the character map's 21 (its cells\n"
    "drawn by the same rules), the map is drawn at the grid's map scale, and a map\n"
    "over 2000 pixels a side at the dpi is drawn smaller (a PNG's under 800\n"
    "larger); --dpi or --width sets the size instead. Built with GDAL, contour\n"
    "lines follow the class bounds out to the frame, labelled where they have room.\n"
    "A grid larger than the map's pixels is read row by row and drawn from the node\n"
    "under each pixel, so memory follows the picture, not the grid.\n"
    "--points reads its file as grid reads POINTS: a control point file or a GIS\n"
    "source, with the same field, layer and coordinate system options.\n";

// A PNG's map without --dpi or --width: its longer side at the map scale,
// but within these many pixels, so that it fits a screen and shows.
constexpr int kLongestDefaultSide = 2000;
constexpr int kLeastDefaultSide = 800;

// The spacing of the nodes on paper: the grid's spacing at its map scale,
// or the character cell when there is a single column or row.
double spacingInches(Real minimum, Real maximum, Integer count, Real mapScale, Real charactersPerInch) {
  // Eleven columns from 0 to 1000 have ten gaps of 100 units, 0.2 inch each at 500 units an inch.
  // The maximum is widened first, so the difference is taken in double.
  if (count > 1) return (static_cast<double>(maximum) - minimum) / (count - 1) / mapScale;
  // Without a usable character spacing a tenth of an inch stands in, so a single row or column
  // still has a width.
  return charactersPerInch > 0 ? 1 / static_cast<double>(charactersPerInch) : 0.1;
}

int widthOption(const ParsedOptions& options) {
  const std::optional<std::string> value = options.value("--width");
  if (!value) return 0;
  int width = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, width);
  // std::from_chars stops at the first character that does not fit a whole number, so comparing
  // `stop` with the end refuses '800px'; an empty answer is an error of its own.
  if (error != std::errc() || stop != end || width < 10 || width > 32000) {
    throw UsageError("--width: '" + *value + "' is not a whole number from 10 to 32000");
  }
  return width;
}

std::string subtitleOf(const GridSaveHeader& h, const std::string& systemName, const MapUnits& units) {
  std::string projection;
  const std::string meridian = plainNumber(std::fabs(h.centralMeridian), decimalsOfStep(h.centralMeridian)) + "\u00B0W";
  if (h.projectionOption == 1) {
    projection = "Transverse Mercator (UTM), central meridian " + meridian;
  } else if (h.projectionOption == 2) {
    projection = "conic, standard parallels 33\u00B0 and 45\u00B0, central meridian " + meridian;
  } else if (!systemName.empty()) {
    projection = systemName;
  } else {
    projection = "plain X Y, no coordinate system";
  }
  std::string radius = distinctNumbers({h.searchRadius}).front();
  if (units.kind == MapUnits::Kind::kLinear) radius += units.name.empty() ? " m" : " " + units.name;
  if (units.kind == MapUnits::Kind::kDegrees) radius += "\u00B0";
  std::string estimator;
  if (h.algorithmNumber == 1) estimator = "inverse-distance weighting, search radius " + radius;
  if (h.algorithmNumber == 2) estimator = "inverse-distance-squared weighting, search radius " + radius;
  if (h.algorithmNumber == 3) estimator = "trend surface of order " + std::to_string(h.polynomialOrder);
  // An algorithm number other than 1, 2 or 3 leaves the estimator empty, and the projection then
  // stands alone without the dot.
  return estimator.empty() ? projection : projection + " \u00B7 " + estimator;
}

// The grid's units from its projection option or its CRS file (`system`, WKT).
MapUnits unitsOf([[maybe_unused]] const GridSaveHeader& h, [[maybe_unused]] const std::string& system,
                 std::optional<double>& northAngle, std::string& systemName) {
  // Returned as it stands in a build without GDAL or when the grid's units are not known;
  // `northAngle` and `systemName` then keep what the caller gave them.
  MapUnits units;
#if KARTOVAN_WITH_GDAL
  const GridMapUnits grid = gridMapUnits(h, isProjectionOption(h.projectionOption) ? "" : system);
  if (!grid.known) return units;
  units.kind = grid.geographic ? MapUnits::Kind::kDegrees : MapUnits::Kind::kLinear;
  units.metresPerUnit = grid.metresPerUnit;
  units.name = grid.unitName;
  units.centreLatitude = (static_cast<double>(h.yMinimum) + h.yMaximum) / 2;
  northAngle = grid.northAngle;
  systemName = grid.systemName;
#else
  (void)northAngle;
  (void)systemName;
#endif
  return units;
}

// A label of up to six significant digits, never an exponent.
std::string pointLabel(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", value);
  const std::string shown = text;
  // "%.6g" turns to an exponent from about a million up and below 0.0001: 1234567 prints as
  // 1.23457e+06 and is written again by plainNumber without decimals.
  return shown.find('e') == std::string::npos ? shown : plainNumber(value, 0);
}

// `at` and `values` run in step, one entry a point; `labels` may be empty and so needs its own
// bounds check.
struct LoadedPoints {
  std::vector<MapPoint> at;
  std::vector<double> values;
  std::vector<std::string> labels;  // with a label field of a GIS source
};

// Posted points the picture cannot show are said so in one line: none
// accepted, or some beyond the frame (most often points of no coordinate
// system over a grid of one, or carried into another system).
void warnOfPointsNotShown(const PictureSpec& frame, const std::vector<MapPoint>& points, const ProgramState& state,
                          const PointsRead& read, const PointReading& reading, const std::string& path,
                          std::ostream& err) {
  const std::string start = "kartovan-tools picture: " + path + ": ";
  if (points.empty()) {
    err << start << "no point to post: " << pointCountsLine(state, read) << "\n";
    return;
  }
  const auto beyond = [&](const MapPoint& p) {
    // Asked as not inside, so a NaN coordinate counts as beyond the map too.
    return !(p.x >= frame.xLow && p.x <= frame.xHigh && p.y >= frame.yLow && p.y <= frame.yHigh);
  };
  const auto off = std::count_if(points.begin(), points.end(), beyond);
  if (off == 0) return;
  err << start << off << " of " << points.size() << " points lie beyond the map and are not shown";
  if (read.coordinateSystem.empty() && !reading.gridSystem.empty()) {
    err << " (the grid has a coordinate system and the points none: give theirs with --s-srs)";
  }
  err << "\n";
}

// The points as grid read them (tools/point_reading.h), at most the first
// 1000 accepted, their Z taken from `field` ("z" or empty: the reading's
// own Z), with the text of `labelField` of a GIS source ("z" or empty:
// none); converted by the grid's projection when it has one, or carried
// into the grid's coordinate system (its CRS file), so they stand where
// gridding put them.
LoadedPoints loadPoints(Session& session, const ParsedOptions& options, const std::string& path,
                        const std::string& gridSystem, const std::string& field, const std::string& labelField,
                        const PictureSpec& frame, std::ostream& err) {
  ProgramState& state = session.state;
  // The limits are opened to the whole range of Real, so no finite coordinate falls outside them;
  // points off the map are counted against the frame afterwards, in warnOfPointsNotShown.
  state.minimumX = state.minimumY = -std::numeric_limits<Real>::max();
  state.maximumX = state.maximumY = std::numeric_limits<Real>::max();
  state.acceptedCount = 0;
  PointReading reading = pointReadingFor(options, path);
  if (!field.empty() && field != "z") {
    if (!reading.source.throughGdal) throw UsageError(path + ": a control point file has only X, Y and Z; use the field z");
    reading.source.zField = field;
  }
  if (!labelField.empty() && labelField != "z") {
    if (!reading.source.throughGdal) {
      throw UsageError("--labels: " + path + " is a control point file, whose only field is z");
    }
    reading.labelField = labelField;
  }
  const GridSaveHeader& header = state.contouring.header;
  // Two ways to the grid's coordinates, never both: a grid with a projection option has its points
  // converted after reading, any other hands its coordinate system to the reading.
  if (isProjectionOption(header.projectionOption)) {
    reading.projectionOption = header.projectionOption;
  } else {
    reading.gridSystem = gridSystem;
  }
  LoadedPoints points;
  const PointsRead read = readPoints(session, path, reading);
  // Points coloured by a field none of whose values is a number (a text
  // field) would be a picture without them: the run fails instead.
  if (!field.empty() && field != "z" && state.acceptedCount == 0 && read.missing > 0) {
    throw RunFailure(path + ": no value of the field " + field + " is a number: " + pointCountsLine(state, read));
  }
  points.labels = read.labels;
  if (reading.projectionOption != 0) {
    // projectControlPoints is given only the session, so the grid's projection and meridian have
    // to be in its state first.
    state.projectionOption = header.projectionOption;
    state.centralMeridian = header.centralMeridian;
    projectControlPoints(session);
  }
  // The state's arrays count from 1. The copy follows the conversion, so that `at` holds map
  // coordinates.
  for (Integer i = 1; i <= state.acceptedCount; ++i) {
    points.at.push_back(MapPoint{state.x[i], state.y[i]});
    points.values.push_back(state.z[i]);
  }
  warnOfPointsNotShown(frame, points.at, state, read, reading, path, err);
  return points;
}

std::vector<PicturePoint> picturePoints(Session& session, const ParsedOptions& options, const std::string& path,
                                        const std::string& gridSystem, std::optional<LegendSpec>& legend,
                                        const PictureSpec& frame, std::ostream& err) {
  const std::string valueField = options.value("--point-values").value_or("");
  const std::string labelField = options.value("--labels").value_or("");
  const LoadedPoints loaded = loadPoints(session, options, path, gridSystem, valueField, labelField, frame, err);
  std::vector<PicturePoint> points;
  for (const MapPoint& at : loaded.at) points.push_back(PicturePoint{at, std::nullopt, ""});
  if (!valueField.empty()) {
    double largest = 0;
    for (const double value : loaded.values) largest = std::max(largest, std::fabs(value));
    // The ramp reaches equally far on both sides of 0, to a round number taken from the largest
    // magnitude; when all values are 0 or there are none, 1 avoids dividing by 0 below.
    const double end = largest > 0 ? roundStepAtLeast(largest) : 1;
    constexpr int kSteps = 20;
    LegendSpec& spec = legend.emplace();
    spec.title = valueField;
    // Each step takes the colour of its middle: of 20 steps on -1 to 1, the first is at -0.95 and
    // the last at 0.95.
    for (int k = 0; k < kSteps; ++k) spec.colours.push_back(diverging((k + 0.5) / kSteps * 2 - 1).packed());
    spec.bounds.assign(kSteps + 1, "");
    const int decimals = decimalsOfStep(end);
    spec.bounds.front() = plainNumber(-end, decimals);
    spec.bounds[kSteps / 2] = "0";
    spec.bounds.back() = plainNumber(end, decimals);
    for (std::size_t i = 0; i < points.size(); ++i) points[i].fill = diverging(loaded.values[i] / end).packed();
  }
  if (labelField == "z") {
    for (std::size_t i = 0; i < points.size(); ++i) points[i].label = pointLabel(loaded.values[i]);
  } else if (!labelField.empty()) {
    for (std::size_t i = 0; i < points.size() && i < loaded.labels.size(); ++i) points[i].label = loaded.labels[i];
  }
  return points;
}

// The contour lines of the sampled values at the class bounds.
std::vector<PictureLine> contourLinesOf([[maybe_unused]] const GridSample& sample,
                                        [[maybe_unused]] const PictureSpec& spec,
                                        [[maybe_unused]] const PictureClasses& classes) {
  std::vector<PictureLine> lines;
#if KARTOVAN_WITH_GDAL
  // The GDAL geotransform: the left edge and pixel width, then the top edge and pixel height. The
  // height is negative because rows run downwards from the top while Y grows upwards. A frame 100
  // units wide over 200 pixels gives 0.5 a pixel.
  const std::array<double, 6> transform{spec.xLow, (spec.xHigh - spec.xLow) / sample.width, 0,
                                        spec.yHigh, 0, -(spec.yHigh - spec.yLow) / sample.height};
  const std::vector<std::string> labels = distinctNumbers(classes.lineLevels);
  std::vector<RasterContourLine> traced =
      rasterContourLines(sample.values, sample.width, sample.height, transform, kUndefinedNodeValue, classes.lineLevels);
  // Each traced line is let go once copied, so that a noisy grid's many
  // lines are not held twice over; the copies are sized exactly.
  lines.reserve(traced.size());
  for (RasterContourLine& line : traced) {
    PictureLine& drawn = lines.emplace_back();
    // The level asked for nearest the generator's.
    std::size_t nearest = 0;
    for (std::size_t k = 1; k < classes.lineLevels.size(); ++k) {
      if (std::fabs(classes.lineLevels[k] - line.level) < std::fabs(classes.lineLevels[nearest] - line.level)) nearest = k;
    }
    drawn.label = labels[nearest];
    if (classes.indexInterval > 0) {
      const double multiple = line.level / classes.indexInterval;
      // With an interval of 2 the index interval is 10: the line at 20 gives 2 and is an index
      // line, the one at 22 gives 2.2 and loses its label. The tolerance takes up rounding in the
      // division.
      drawn.index = std::fabs(multiple - std::round(multiple)) < 1e-6;
      if (!drawn.index) drawn.label.clear();
    }
    drawn.points.reserve(line.points.size());
    for (const auto& [x, y] : line.points) drawn.points.push_back(MapPoint{x, y});
    // Swapping with an empty vector gives the memory back at once; clear() would keep the
    // capacity.
    std::vector<std::pair<double, double>>().swap(line.points);
  }
#endif
  return lines;
}

// The frame of a grid's cells, centred on its nodes, in map units.
PictureSpec frameOf(const GridSaveHeader& h) {
  PictureSpec spec;
  // Back from inches to map units, then halved, as the outermost nodes sit in the middle of their
  // cells: nodes from 0 to 1000 at every 100 give a frame from -50 to 1050.
  const double halfCellX = spacingInches(h.xMinimum, h.xMaximum, h.columns, h.mapScale, h.horizontalSpacing) * h.mapScale / 2;
  const double halfCellY = spacingInches(h.yMinimum, h.yMaximum, h.rows, h.mapScale, h.verticalSpacing) * h.mapScale / 2;
  spec.xLow = h.xMinimum - halfCellX;
  spec.xHigh = static_cast<double>(h.xMaximum) + halfCellX;
  spec.yLow = h.yMinimum - halfCellY;
  spec.yHigh = static_cast<double>(h.yMaximum) + halfCellY;
  return spec;
}

// The map's size in whole pixels at the dpi, so that a PNG's cells fill the
// frame exactly: the grid's map scale; `width` pixels wide when given;
// otherwise, without a --dpi, at most 2000 pixels a side, and a PNG's at
// least 800 on its longer side (a PDF or SVG keeps the map scale).
struct MapPixels {
  int width = 1, height = 1;
};
MapPixels mapPixelsOf(const PictureSpec& frame, double dpi, int width, bool dpiGiven, Real mapScale, bool png) {
  const double naturalWidth = (frame.xHigh - frame.xLow) / mapScale * dpi;
  const double naturalHeight = (frame.yHigh - frame.yLow) / mapScale * dpi;
  double shrink = 1;
  if (width > 0) {
    // A given width outranks the dpi and may enlarge as well as shrink; the height follows by the
    // same factor.
    shrink = width / naturalWidth;
  } else if (!dpiGiven) {
    const double longer = std::max(naturalWidth, naturalHeight);
    // A map of 3000 by 1500 pixels becomes 2000 by 1000, and a PNG of 400 by 200 becomes 800 by
    // 400.
    shrink = std::min(1.0, kLongestDefaultSide / longer);
    if (png && longer < kLeastDefaultSide) shrink = kLeastDefaultSide / longer;
  }
  const double w = std::max(1.0, std::round(naturalWidth * shrink)), h = std::max(1.0, std::round(naturalHeight * shrink));
  // Comes before the casts, since converting a double outside the range of int is undefined;
  // checkPngSize is given the size in inches.
  if (!std::isfinite(w) || !std::isfinite(h) || w > 32767 || h > 32767) checkPngSize(w / dpi, h / dpi, dpi);
  return {static_cast<int>(w), static_cast<int>(h)};
}

// The class of each cell of the sample.
ClassRaster classRasterOf(GridSample& sample, const PictureClasses& classes) {
  ClassRaster cells;
  cells.width = sample.width;
  cells.height = sample.height;
  if (classes.mapCells) {
    // Moved, not copied, so the sample is left without its map classes; runPicture drops the
    // sample right after.
    cells.classes = std::move(sample.mapClasses);
    return cells;
  }
  cells.classes.reserve(sample.values.size());
  for (const float value : sample.values) {
    // classOf would give an undefined node a class like any other number, so the marker value is
    // tested first.
    cells.classes.push_back(value == kUndefinedNodeValue ? kUndefinedCell : classes.classOf(value));
  }
  return cells;
}

void runPicture(const ParsedOptions& options, CommandContext& context) {
  const std::string& grid = options.operands[0];
  const std::optional<std::string> pointsFile = options.value("--points");
  // The grid's CRS file and every file of the points are read too.
  std::vector<std::string> otherInputs{crsFilePathFor(grid)};
  if (pointsFile) {
    const std::vector<std::string> files = pointSourceFiles(options, *pointsFile);
    otherInputs.insert(otherInputs.end(), files.begin(), files.end());
  }
  const std::string output = outputPathFor(options, grid, context, otherInputs);
  const DocumentFormat format =
      pictureFormatOf(output, {DocumentFormat::kPng, DocumentFormat::kSvg, DocumentFormat::kPdf});
  const double dpi = dotsPerInchOf(options);
  const int width = widthOption(options);
  const ClassRequest request = classRequestOf(options);
  // These options would have no effect without --points, so they are refused rather than passed
  // over. The reading options come from their own table, and one added there is covered here too.
  if (!options.has("--points")) {
    std::vector<std::string_view> pointOptions{"--point-values", "--labels"};
    for (const OptionSpec& option : kPointReadingOptions) pointOptions.push_back(option.name);
    for (const std::string_view name : pointOptions) {
      if (options.has(name)) throw UsageError(std::string(name) + " belongs to --points FILE");
    }
  }

  // Refused as export and contours refuse it, with the same words: the
  // header before anything else is read, every record in the one pass
  // that samples them; a trend surface's nodes, scanned first for their Z
  // range, before that scan.
  if (scansNodeValues(checkedGridSaveHeader(grid).header.algorithmNumber)) refuseDamagedGridSave(grid);
  ToolRun run(false);
  Session& session = run.session;
  ContouringState& c = session.state.contouring;
  const GridSaveHeader& h = c.header;
  session.state.gridSaveFilespec = grid;
  if (!readGridSaveFile(session)) throw RunFailure(grid + ": " + messageWords(kEmptyGridSaveMessage));
  runStep(session, FailingStep::kContourLevels, [&] { computeContourRanges(c); });
  // A zero range means one value everywhere, going by the header: no levels are computed, no line
  // is drawn, and a null pointer is passed in place of the levels.
  const bool flat = c.zRange == 0;
  if (!flat) runStep(session, FailingStep::kContourLevels, [&] { computeContourLevels(c); });
  // The map scale is a divisor in spacingInches and mapPixelsOf, so it is checked before frameOf;
  // the negated test refuses a NaN as well.
  if (!(h.mapScale > 0)) throw RunFailure(grid + ": the map scale is not a positive number of units per inch");
  if (h.rows < 1 || h.columns < 1) throw RunFailure(grid + ": the grid has no rows or columns");
  if (h.skipFactor < 1) throw RunFailure(grid + ": the grid's column skip factor is below 1");

  PictureSpec spec = frameOf(h);
  const MapPixels pixels = mapPixelsOf(spec, dpi, width, options.has("--dpi"), h.mapScale, format == DocumentFormat::kPng);
  // Taken back from the whole pixels, at 72 points an inch: 1600 pixels at 200 dpi are 8 inches,
  // or 576 points.
  spec.mapWidth = pixels.width * 72 / dpi;
  spec.mapHeight = pixels.height * 72 / dpi;

  std::string systemName;
  const std::string gridSystem = coordinateSystemOfGrid(grid, *context.err, "kartovan-tools picture");
  // Also fills northAngle and systemName, so it has to come before the subtitle, which uses the
  // name and the units.
  spec.units = unitsOf(h, gridSystem, spec.northAngle, systemName);
  spec.title = c.title;
  spec.subtitle = subtitleOf(h, systemName, spec.units);

  GridSample sample;
  bool nodesVary = false;
  {
    const bool mapCells = !flat && request.levels.empty() && request.interval == 0 && request.quantiles == 0;
    const bool lines = !options.has("--no-lines") && !flat;
    // Node values are needed for lines and for all classes but the map's own; with --no-lines and
    // the default classes nothing below uses them, and the last argument is false.
    GridSampler sampler(h, pixels.width, pixels.height, mapCells ? &c.levels : nullptr, !mapCells || lines);
    readCheckedGridSave(grid, [&](int row, int index, const NodeRecord& record) {
      sampler.take(row, index, record);
      // Looked at only when the header claims a single value, and once true it stays true; it
      // decides which of the two notes the picture gets.
      nodesVary = nodesVary || (flat && nodeDiffers(record, h.zMinimum));
    });
    sample = sampler.finish();
  }
  // Quantiles are cut from the sampled values, so they divide the cells as drawn, not the nodes of
  // the whole grid.
  const PictureClasses classes = pictureClasses(request, flat ? nullptr : &c.levels, sample.values, h.zMinimum, h.zMaximum);
  if (flat) {
    const std::string value = distinctNumbers({h.zMinimum}).front();
    spec.note = (nodesVary ? headerOneValueNote(value, true) : oneValueNote(value)) + ": one class, no contour lines";
    *context.err << "kartovan-tools picture: " << grid << ": " << spec.note << "\n";
  }
  spec.classes.title = classes.title;
  spec.classes.colours = classes.colours;
  spec.classes.bounds = classes.boundLabels;
  spec.classes.undefinedLabel = "undefined";
  spec.classes.undefinedColour = classColour(kUndefinedClass);

  PictureContent content;
  content.palette = classes.colours;
  content.undefinedColour = spec.classes.undefinedColour;
  if (!options.has("--no-lines") && !flat) content.lines = contourLinesOf(sample, spec, classes);
  content.cells = classRasterOf(sample, classes);
  // Both users of the sample are done; it is let go before the points are read and the page is
  // drawn.
  sample = GridSample{};

  if (const std::optional<std::string> points = options.value("--points")) {
    // The context names the points file while it is being read. If that throws, the name is not
    // set back, so it stays on the file that failed.
    context.inputPath = *points;
    content.points = picturePoints(session, options, *points, gridSystem, spec.pointValues, spec, *context.err);
    context.inputPath = grid;
  }

  if (format == DocumentFormat::kPng) {
    // The page holds more than the map, so its size is checked once it is laid out. The layout is
    // made on a copy, and drawPicture gets the spec without the pointsPerPixel set here.
    PictureSpec pixelSpec = spec;
    pixelSpec.pointsPerPixel = 72 / dpi;
    const PictureLayout layout = layOutPicture(pixelSpec);
    checkPngSize(layout.pageWidth / 72, layout.pageHeight / 72, dpi);
  }
  writePictureOutput(drawPicture(spec, std::move(content), format, dpi), context);
}

}  // namespace

const Command& pictureCommand() {
  // Built on the first call and the same object for every caller, so the reference stays good
  // until the program ends.
  static const Command command{
      "picture",
      "GRID -o OUT.png|OUT.svg|OUT.pdf [--points FILE [--point-values FIELD] [--labels FIELD]] "
      "[--levels Z1,... | --interval Z | --classes quantile[:N]] [--dpi N] [--width N] [--no-lines]",
      "Draw a grid-save file as a map figure: colour classes, frame, legend, contour lines",
      kPictureAndPointOptions, 1, runPicture, kPictureDetails};
  return command;
}

}  // namespace kartovan::tools
