/*
 * Grids a file of points into a grid-save file by taking options as the answers to the interactive
 * program's questions. readGridAnswers judges what needs no data, inputControlPoints loads,
 * converts and thins the points and measures their extent, and chooseGeometryAndAlgorithm fits map
 * and algorithm to that extent; prepareGridState runs the three in this order. They share the
 * session's ProgramState, which a later step reads as the earlier ones left it. runGrid adds what
 * belongs to the command itself: the paths, the estimation, the outputs with the grid's CRS file
 * and the summary line.
 */
#include "tools/grid_command.h"

#include <array>
#include <iterator>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/error_recovery.h"
#include "fields/program_error.h"
#include "gridding/algorithm_dialogue.h"
#include "gridding/grid_estimation.h"
#include "gridding/map_geometry.h"
#include "points/data_input.h"
#include "points/scan_summary.h"
#include "projection/coordinate_conversion.h"
#include "tools/crs_file.h"
#include "tools/error_report.h"
#include "tools/gis_commands.h"
#include "tools/option_answers.h"
#include "tools/output_options.h"
#include "tools/point_reading.h"
#include "tools/point_selection_options.h"
#include "tools/tool_devices.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

namespace {

// kOutputOption must stay the first entry, because gridAnswerOptions leaves it out by position.
constexpr OptionSpec kGridOptions[] = {
    kOutputOption,
    {"--title", "", 1, "TEXT", "the map title", "empty"},
    {"--limits", "", 4, "XMIN YMIN XMAX YMAX", "area-of-interest limits, inclusive", "none"},
    {"--projection", "", 1, "utm|polyconic",
     "the dialogue's conversion of latitude/longitude to meters (or 1, 2), west of Greenwich only", "none"},
    {"--central-meridian", "", 1, "DEGREES", "the projection's central meridian", "0"},
    {"--h-spacing", "", 1, "H|L", "characters per inch across: H 17.16, else 10", "L"},
    {"--v-spacing", "", 1, "N", "lines per inch down; below 1 means 8", "8"},
    {"--scale", "", 1, "UNITS", "map units per inch", "X range / 6"},
    {"--skip", "", 1, "N", "column skip factor, at most the columns", "1"},
    {"--algorithm", "", 1, "N", "1 inverse-distance, 2 its square, 3 trend surface", "2"},
    {"--radius", "", 1, "UNITS", "search radius (algorithms 1 and 2)", "half the extent's diagonal"},
    {"--order", "", 1, "N", "polynomial order, 0 to 8 (algorithm 3)", "0"},
    {"--coefficients", "", 1, "C1,C2,...", "coefficients in term order (algorithm 3)", "all 0"},
    {"--quiet", "", 0, "", "leave out the summary line of the points read", "the line on standard error"},
    kPointLimitOptions[0],
    kPointLimitOptions[1],
};
constexpr auto kGridAndPointOptions = withPointReadingOptions(kGridOptions);
// The grid command's own table: the answers, then the search options.
constexpr auto kGridCommandOptions = [] {
  // Sized as the sum of both tables, so the two loops fill it exactly and leave no blank option at
  // the end.
  std::array<OptionSpec, kGridAndPointOptions.size() + std::size(kPointSearchOptions)> all{};
  std::size_t i = 0;
  for (const OptionSpec& option : kGridAndPointOptions) all[i++] = option;
  for (const OptionSpec& option : kPointSearchOptions) all[i++] = option;
  return all;
}();

constexpr std::string_view kGridDetails =
    "Each option takes the text typed at the matching question of the dialogue\n"
    "and reads it by the same rules; the grid-save file is byte for byte the one\n"
    "the interactive program writes for the same answers. The progress line is\n"
    "shown on standard error when it is a terminal; before it, reading a control\n"
    "point file of 1 MiB or more, or a GIS layer of 50000 features or more, shows\n"
    "a line of ticks there (0...10...20 up to 100 - done.). Nothing of either goes\n"
    "into a file or a pipe.\n"
    "\n"
    "POINTS may also be any vector source GDAL reads: a CSV with a header, a\n"
    "GeoPackage, a Shapefile, GeoJSON (by extension, or when a field option is\n"
    "given; a .txt file stays a control point file). X and Y come from the point\n"
    "geometry or the named fields, Z from --z-field or the geometry's Z; a row\n"
    "without one of them, or with one whose text is not a number as a whole (NA,\n"
    "12 m, empty), is read but not accepted. A CSV separated by semicolons may\n"
    "write decimal commas (53,52). A source of several layers needs --layer NAME.\n"
    "\n"
    "--projection is the dialogue's conversion, with its western-hemisphere rule:\n"
    "only the magnitudes of the central meridian and of each longitude enter it, so\n"
    "every point is taken west of Greenwich. It is refused for points in a projected\n"
    "system, and for points in a geographic one (a GIS source's, or --s-srs) with a\n"
    "longitude east of Greenwich: --t-srs utm carries those into the WGS 84 UTM zone\n"
    "of their centre, and --t-srs DEFINITION into any system PROJ knows. A GIS\n"
    "source brings its own coordinate system; --s-srs gives or replaces it (with a\n"
    "geographic one a control point file holds latitude, longitude, Z as the\n"
    "dialogue reads it, and X becomes the longitude; with a projected one X, Y, Z).\n"
    "--limits apply to the points as read. The grid's system is written to\n"
    "GRID.crs, which export, contours and picture use.\n"
    "\n"
    "A summary line on standard error counts the points read, accepted, the\n"
    "header lines passed, and those missing a value, outside the limits or beyond\n"
    "the point limit, and with --block those merged into another's block point;\n"
    "--quiet leaves it out.\n"
    "\n"
    "Past 1000 points (--point-limit), the radius search uses an index of the\n"
    "points and gives the same bytes as looking at every point. --block reduces\n"
    "the accepted points (after --limits and --projection) to one per block\n"
    "before the point limit. A node first takes a coincident point, the first\n"
    "within the radius in file order, whatever the search options say; else the\n"
    "points it uses (--max-points nearest, ties in file order) are summed in file\n"
    "order. Sectors are half-open angles counter-clockwise from +X. A node record\n"
    "counts at most 32767 points: a node using more is an overflow, which\n"
    "--max-points bounds.\n";

// The answers that need no data, read and judged before any file is opened.
// An option left out is the empty answer of its question.
struct GridAnswers {
  std::string title;
  // In the order XMIN, YMIN, XMAX, YMAX; unset means that no limits apply.
  std::optional<std::vector<Real>> limits;
  // 0 for no conversion, 1 for utm, 2 for polyconic.
  Integer projectionOption = 0;
  Real centralMeridian = 0;
  Real horizontalSpacing = 0;
  Real verticalSpacing = 0;
  // Kept as text because its default, a sixth of the X range, cannot be known before the points
  // are read.
  std::string scaleAnswer;
  // The text is kept beside its number for the refusal message, as the limit on the factor is the
  // column count, known much later.
  std::string skipText;
  Integer skipAnswer = 0;
  Real algorithmNumber = 0;
  // Unset leaves the search radius that the state holds after the map geometry is applied.
  std::optional<Real> radius;
  Integer order = 0;
  std::vector<Real> coefficients;
  PointSelectionAnswers selection;
};

// A text answer that the dialogue turns into a number (which can overflow)
// and then judges, refusing it with `refusal`.
template <typename Parse, typename Accept>
auto judgedTextAnswer(std::string_view option, const std::string& value, Parse parse, Accept accept,
                      std::string_view refusal) {
  // Declared outside the try block with the type parse returns, since accept needs it afterwards.
  decltype(parse(std::string())) number{};
  try {
    number = parse(textAnswer(option, value));
  } catch (const ProgramError& error) {
    // An overflow in the conversion comes from the answer typed, so it becomes a refusal naming
    // the option instead of a failed run.
    refuseAnswer(option, value, describeProgramError(error));
  }
  if (!accept(number)) refuseAnswer(option, value, refusal);
  return number;
}

Integer projectionOptionOf(const std::string& value) {
  // The two words match in this spelling alone; other text, 1 and 2 included, goes by the
  // dialogue's rule.
  if (value == "utm") return 1;
  if (value == "polyconic") return 2;
  return judgedTextAnswer("--projection", value, projectionOptionFor, isProjectionOption, kInvalidProjectionMessage);
}

Real algorithmNumberOf(const std::string& value) {
  return judgedTextAnswer("--algorithm", value, algorithmNumberFor, isAlgorithmNumberAccepted,
                          kAlgorithmRefusedMessage);
}

std::vector<std::string> splitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // For the last part comma is npos and the length comes out far too large, which substr cuts at
    // the end of the text. "5,,7" gives "5", an empty text and "7"; an empty text gives one empty
    // part.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// The answer an option stands for: its value, or the empty answer (Enter)
// when it was left out, so the dialogue's rule gives its own default.
std::string answerOf(const ParsedOptions& options, std::string_view option) {
  return options.value(option).value_or(std::string());
}

void readPolynomialAnswers(const ParsedOptions& options, GridAnswers& answers) {
  const std::string order = answerOf(options, "--order");
  answers.order = integerAnswer("--order", order);
  if (!isPolynomialOrderAccepted(answers.order)) refuseAnswer("--order", order, kOrderRefusedMessage);
  if (const auto list = options.value("--coefficients")) {
    const std::vector<std::string> texts = splitAtCommas(*list);
    const Integer count = coefficientCountFor(answers.order);
    // Fewer coefficients than the order has are accepted, and the terms left over are not written
    // to the state; more would have no term to belong to.
    if (static_cast<int>(texts.size()) > count) {
      refuseAnswer("--coefficients", *list,
                   "an order of " + std::to_string(answers.order) + " has " + std::to_string(count) + " coefficients");
    }
    for (const std::string& text : texts) answers.coefficients.push_back(numberAnswer("--coefficients", text));
  }
}

GridAnswers readGridAnswers(const ParsedOptions& options) {
  GridAnswers answers;
  answers.title = textAnswer("--title", answerOf(options, "--title"));
  if (const auto limits = options.values("--limits")) {
    // Makes the optional hold an empty vector first, so that the limits can be appended.
    answers.limits.emplace();
    for (const std::string& limit : *limits) answers.limits->push_back(numberAnswer("--limits", limit));
  }
  if (const auto projection = options.value("--projection")) {
    answers.projectionOption = projectionOptionOf(*projection);
    answers.centralMeridian = numberAnswer("--central-meridian", answerOf(options, "--central-meridian"));
  } else if (options.has("--central-meridian")) {
    // Refused rather than ignored, as a meridian without a conversion would have no effect.
    throw UsageError("--central-meridian needs --projection");
  }
  answers.horizontalSpacing = horizontalSpacingFor(textAnswer("--h-spacing", answerOf(options, "--h-spacing")));
  answers.verticalSpacing = verticalSpacingFor(numberAnswer("--v-spacing", answerOf(options, "--v-spacing")));
  answers.scaleAnswer = textAnswer("--scale", answerOf(options, "--scale"));
  answers.skipText = answerOf(options, "--skip");
  answers.skipAnswer = integerAnswer("--skip", answers.skipText);
  answers.algorithmNumber = algorithmNumberOf(answerOf(options, "--algorithm"));

  // The algorithm decides which options make sense, so it must be read first; an option of the
  // other kind is refused here and does not pass unnoticed.
  if (asksPolynomial(answers.algorithmNumber)) {
    if (options.has("--radius")) throw UsageError("--radius: the trend surface (algorithm 3) has no search radius");
    readPolynomialAnswers(options, answers);
  } else {
    if (options.has("--order") || options.has("--coefficients")) {
      throw UsageError("--order and --coefficients belong to the trend surface (--algorithm 3)");
    }
    if (const auto radius = options.value("--radius")) answers.radius = numberAnswer("--radius", *radius);
  }
  // The flag tells whether the algorithm searches by radius, which the trend surface does not.
  answers.selection = readPointSelectionAnswers(options, !asksPolynomial(answers.algorithmNumber));
  return answers;
}

// The Data Input Sequence without its screen: the points within the
// limits, converted or carried into another system when asked, and their
// extent.
PointsRead inputControlPoints(Session& session, const GridAnswers& answers, const std::string& pointsPath,
                              const PointReading& reading, const CommandContext& context) {
  ProgramState& state = session.state;
  state.mapTitle = answers.title;
  // Cleared first, so limits left in the state from before cannot apply when --limits is absent.
  clearAreaOfInterest(state);
  if (answers.limits) {
    state.minimumX = (*answers.limits)[0];
    state.minimumY = (*answers.limits)[1];
    state.maximumX = (*answers.limits)[2];
    state.maximumY = (*answers.limits)[3];
  }
  // Must be in the state before readPoints loads by it. With --block the point limit applies after
  // the reduction, so reduceAcceptedPoints reports a limit of its own below.
  state.pointLimit = loadingPointLimit(answers.selection);
  PointsRead read = readPoints(session, pointsPath, reading);
  const auto tooMany = [&](std::optional<std::size_t> limit) {
    *context.err << context.warningPrefix << pointsPath << ": ";
    if (!limit) {
      *context.err << kTooManyPointsMessage << "\n";
    } else {
      *context.err << "Control points number more than " << *limit << "--only first " << *limit << " used\n";
    }
  };
  if (read.end == LoadEnd::kLimitReached) tooMany(state.pointLimit);
  // A file without points and a file whose points were turned down get different messages, so the
  // read count is tested before the accepted count.
  if (state.readCount == 0) {
    throw RunFailure(pointsPath + ": " + messageWords(kEmptyControlPointFileMessage));
  }
  // With no point to grid the dialogue's extent overflows; the counts say why.
  if (state.acceptedCount == 0) throw RunFailure(pointsPath + ": no point accepted: " + pointCountsLine(state, read));
  // Conversion follows the limits, which apply to the points as read, and precedes the blocks,
  // which are cut in converted units.
  if (answers.projectionOption != 0) {
    state.projectionOption = answers.projectionOption;
    state.centralMeridian = answers.centralMeridian;
    projectControlPoints(session);
  }
  const BlockReduction reduction = reduceAcceptedPoints(state, answers.selection);
  // Copied for the summary line; without --block the counts keep what the reader gave.
  if (answers.selection.block) {
    read.mergedInBlocks = static_cast<long>(reduction.merged);
    read.beyondLimitAfterBlocks = static_cast<long>(reduction.beyondLimit);
  }
  if (reduction.limit) tooMany(reduction.limit);
  if (read.inDegrees) {
    *context.err << context.warningPrefix << pointsPath
                 << ": the points are longitude and latitude, gridded as they are: distances, the search radius"
                    " and the scale are in degrees (--t-srs utm grids them in meters)\n";
  }
  // Last, because conversion and reduction both change the points whose extent is measured.
  scanDataExtent(state);
  return read;
}

// The Gridding Sequence's dialogues without their screen.
void chooseGeometryAndAlgorithm(Session& session, const GridAnswers& answers) {
  ProgramState& state = session.state;
  const MapGeometryAnswers geometry{answers.horizontalSpacing, answers.verticalSpacing, answers.scaleAnswer};
  // The function passed in is asked for the skip factor once rows and columns are known, which is
  // the first moment when --skip can be judged.
  applyMapGeometry(session, geometry, [&](const GridGeometry& grid) {
    // A scale below 0 gives a negative number of columns, which refuses
    // every skip factor the dialogue would take: the scale is what is wrong.
    if (grid.columns < 1 && !skipAnswerFits(answers.skipAnswer, grid.columns)) {
      refuseAnswer("--scale", answers.scaleAnswer,
                   "the map scale gives " + std::to_string(grid.rows) + " rows and " + std::to_string(grid.columns) +
                       " columns");
    }
    // The factor may not exceed the column count: 61 is refused for a grid of 60 columns.
    if (!skipAnswerFits(answers.skipAnswer, grid.columns)) {
      refuseAnswer("--skip", answers.skipText, std::string(kSkipFactorTooLargeMessage) + std::to_string(grid.columns));
    }
    return answers.skipAnswer;
  });

  state.algorithmNumber = answers.algorithmNumber;
  if (asksPolynomial(state.algorithmNumber)) {
    state.polynomialOrder = answers.order;
    state.coefficientCount = coefficientCountFor(answers.order);
    // The state counts terms from 1: 4,0.5 puts 4 in coefficients[1] and 0.5 in coefficients[2].
    // The count check in readPolynomialAnswers keeps the index within coefficientCount.
    for (std::size_t i = 0; i < answers.coefficients.size(); ++i) state.coefficients[i + 1] = answers.coefficients[i];
  } else {
    // The override comes before storeSquaredSearchRadius, so the square belongs to the radius
    // finally chosen.
    if (answers.radius) state.grid.searchRadius = *answers.radius;
    state.pointSearch = answers.selection.search;
    // runStep ties an error here to the algorithm dialogue, so its report names that step.
    runStep(session, FailingStep::kAlgorithmDialogue, [&] { storeSquaredSearchRadius(state); });
  }
}

void runGrid(const ParsedOptions& options, CommandContext& context) {
  const std::string& points = options.operands[0];
  const std::string output = outputPathFor(options, points, context, pointSourceFiles(options, points));
  // The grid's CRS file is written, or removed, beside it.
  refuseOutputOverInputs(crsFilePathFor(output), context);
  ToolRun run(context.stderrIsTerminal);
  ProgramState& state = run.session.state;
  state.gridSaveFilespec = output;
  const PointsRead read = prepareGridState(options, points, run.session, context);
  // Needs the coordinate system just read, yet comes before the estimation so that a name too long
  // fails before the long work.
  if (!read.coordinateSystem.empty()) refuseCrsFileNameTooLong(output);
  EstimationMethod method;
  // The index speeds up the radius search without changing the result.
  method.pointIndex = true;
  runGridEstimation(run.session, method);
  // The grid's coordinate system goes beside it before it is renamed into
  // place; a grid without one takes away the file of an earlier grid.
  finishOutputs(run, context, [&](const OutputFile& grid) {
    // Output written in place has no temporary and no rename, so no CRS file is written or removed
    // for it.
    if (grid.writesInPlace()) return;
    if (read.coordinateSystem.empty()) {
      removeCrsFile(output);
    } else {
      // The fingerprint is taken from the temporary; the rename keeps the bytes, so the CRS file
      // fits the grid under its final name.
      writeCrsFile(output, grid.temporaryPath(), read.coordinateSystem);
    }
  });
  // Reached when the outputs are finished, so a failed run does not print this summary.
  if (!options.has("--quiet")) {
    *context.err << "kartovan-tools grid: " << points << ": " << pointCountsLine(state, read) << "\n";
  }
}

}  // namespace

// The subspan drops -o and views a table with static lifetime, so the span stays valid. The search
// options are not among these.
std::span<const OptionSpec> gridAnswerOptions() {
  return std::span<const OptionSpec>(kGridAndPointOptions).subspan(1);
}

PointsRead prepareGridState(const ParsedOptions& options, const std::string& points, Session& session,
                            const CommandContext& context) {
  // Judged before the points source is opened, so a wrong answer is refused without waiting for
  // the data.
  const GridAnswers answers = readGridAnswers(options);
  PointReading reading = pointReadingFor(options, points);
  reading.projectionOption = answers.projectionOption;
  if (reading.projectionOption != 0 && !reading.targetSystem.empty()) {
    // Both would convert the points, one by the dialogue's formulas and one through PROJ.
    throw UsageError("give --projection or --t-srs, not both: --t-srs carries the points through PROJ");
  }
  session.state.controlPointFilespec = points;
  const PointsRead read = inputControlPoints(session, answers, points, reading, context);
  chooseGeometryAndAlgorithm(session, answers);
  return read;
}

const Command& gridCommand() {
  // One object, built at the first call, stands behind each reference returned.
  static const Command command{"grid", "POINTS -o GRID [options]",
                               "Grid a control point file into a grid-save file",
                               kGridCommandOptions, 1, runGrid, kGridDetails};
  return command;
}

}  // namespace kartovan::tools
