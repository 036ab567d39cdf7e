/*
 * Refuses contradictory options first, then has the points read into a ProgramState, and scores
 * one of two estimators at the points' own positions. The inverse-distance path builds a list of
 * variants, one per power and radius, gets held-out estimates for them in one flat array and
 * reduces each variant's slice to a summary row. The trend surface path makes a single row, after
 * an optional fit whose coefficients are put into the state. Both paths view the state's arrays
 * through Points without copying them, so the state has to outlive every step. Both end by writing
 * the residual file, if one is asked for, and then the report.
 */
#include "tools/validate_command.h"

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "fields/program_error.h"
#include "dialogue/program_state.h"
#include "gridding/algorithm_dialogue.h"
#include "gridding/grid_estimation.h"
#include "gridding/held_out_estimator.h"
#include "gridding/node_estimator.h"
#include "gridding/trend_surface.h"
#include "gridding/trend_surface_fit.h"
#include "tools/error_report.h"
#include "tools/gis_commands.h"
#include "tools/grid_command.h"
#include "tools/option_answers.h"
#include "tools/output_options.h"
#include "tools/point_selection_options.h"
#include "tools/tool_devices.h"
#include "tools/tool_errors.h"
#include "tools/typed_number.h"
#include "tools/validation_folds.h"
#include "tools/validation_report.h"

namespace kartovan::tools {

namespace {

// The defaults in the last column are words for the help; the values that take effect are the
// initializers in ValidateChoices and the fallbacks in validateInverseDistance, so a changed
// default has to be changed in both places.
const OptionSpec kValidateOwnOptions[] = {
    {"--output", "-o", 1, "FILE", "each point's residual, in any vector format GDAL writes (of the best row)", "none"},
    {"--driver", "", 1, "DRIVER", "the GDAL vector driver of -o: GPKG, GeoJSON, ESRI Shapefile, CSV...",
     "from FILE's extension"},
    {"--crs", "", 1, "DEFINITION", "the coordinate system of -o, as GDAL reads it", "the grid's projection"},
    {"--format", "", 1, "text|csv|json", "the report on standard output", "text"},
    {"--powers", "", 1, "P1,P2", "weighting powers to try: 1 (1/d) or 2 (1/d^2)", "the --algorithm's"},
    {"--radii", "", 1, "R1,R2,...", "search radii to try", "the --radius"},
    {"--folds", "", 1, "K", "blocked K-fold instead of leave-one-out, K from 2", "leave-one-out"},
    {"--fold-block", "", 1, "SIZE", "side of the square blocks dealt to the folds", "each point a block"},
    {"--seed", "", 1, "N", "seed of the shuffle of the blocks", "1"},
    {"--fit", "", 0, "", "fit the trend surface's coefficients by least squares (algorithm 3)", "the --coefficients"},
};

// Joins validate's own options with those that describe a grid and those that choose points, since
// the coincidence distance and the estimator come from the same answers a grid needs. The list is
// built on the first call and shared afterwards.
const std::vector<OptionSpec>& validateOptions() {
  static const std::vector<OptionSpec> options = [] {
    std::vector<OptionSpec> all(std::begin(kValidateOwnOptions), std::end(kValidateOwnOptions));
    for (const OptionSpec& option : gridAnswerOptions()) all.push_back(option);
    for (const OptionSpec& option : kPointSearchOptions) all.push_back(option);
    return all;
  }();
  return options;
}

constexpr std::string_view kValidateDetails =
    "Each point's estimate is computed from the other points exactly as a grid\n"
    "node placed at the point would be: the same estimator, radius and\n"
    "single-precision sums in acceptance order, and the coincidence distance of\n"
    "the grid the same options make from all points, so a point within it of\n"
    "another takes that one's Z. The residual is the estimate minus Z. The report\n"
    "gives per estimator the points estimated, those with no point within the\n"
    "radius (none), the bias (mean residual), the mean absolute error, the root\n"
    "mean square, and the largest |residual| and where it lies; with several\n"
    "powers or radii, one row per combination, the best by RMS marked. The\n"
    "search options (--max-points, --min-points, --sectors, --min-per-sector)\n"
    "choose among the other points as they do for a node.\n"
    "\n"
    "--folds K holds out whole folds: the plane is cut into squares of side\n"
    "--fold-block from the lowest X and Y of the points, the squares that hold\n"
    "points are listed in the order of their first point, shuffled (mt19937\n"
    "seeded with --seed; for i from the last down to the second, square i\n"
    "changes places with square floor(u (i + 1) / 2^32), u the next output) and\n"
    "dealt to the folds in turn. Each fold's points are estimated from the other\n"
    "folds' points. For clustered points this is the honest measure, where\n"
    "leave-one-out is optimistic.\n"
    "\n"
    "With --algorithm 3 the residuals are those of the trend surface of --order\n"
    "and --coefficients; --fit computes the coefficients by least squares (in\n"
    "double precision, Householder QR of the design matrix in the term order\n"
    "1, X, Y, X^2, XY, Y^2, ..., columns scaled to unit length) and prints them\n"
    "as texts the coefficient questions and grid --coefficients read back\n"
    "exactly; the residuals are those of the surface as printed, evaluated as the\n"
    "grid evaluates it. Above a condition number of 1E+06 the fit is called badly\n"
    "conditioned; a singular one is refused.\n"
    "\n"
    "Example: which power and radius suit the Walker Lake samples, holding out\n"
    "squares of 25 m, then the grid with the best row (power 2, radius 30):\n"
    "  kartovan-tools validate examples/walker_lake_V_470.xyz \\\n"
    "    --powers 1,2 --radii 10,20,30,40,60 --folds 5 --fold-block 25\n"
    "  kartovan-tools grid examples/walker_lake_V_470.xyz -o walker.grd \\\n"
    "    --algorithm 2 --radius 30\n"
    "  kartovan-tools map walker.grd -o walker.map\n";

// Splits at commas and refuses an empty part, so "1,,2", a trailing comma as in "1," and an empty
// text are all refused. After a trailing comma start equals the length of the text, which substr
// still accepts and answers with an empty part.
std::vector<std::string> listOf(std::string_view option, const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // For the last part comma is npos, and npos - start is still longer than what remains, so
    // substr stops at the end of the text.
    parts.push_back(text.substr(start, comma - start));
    if (parts.back().empty()) refuseAnswer(option, text, "a value is missing between the commas");
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// What the command line asks for beyond the grid's own answers, settled before the points are
// read. Checks that need the state, such as which estimator is in use, are left to the two
// validate functions.
struct ValidateChoices {
  ReportFormat format = ReportFormat::kText;
  std::vector<bool> byDistance;       // the powers; empty: the algorithm's
  // Kept as text here and turned into numbers in validateInverseDistance, so a part that is no
  // number is refused there, after the points are read.
  std::vector<std::string> radiusTexts;  // empty: the grid's radius
  // 0 stands for leave-one-out; any other value is at least 2.
  int folds = 0;
  std::optional<double> foldBlock;
  std::uint32_t seed = 1;
  bool fit = false;
  std::optional<std::string> output;
  std::vector<std::string> inputs;  // the files read, which no file of the output may be
};

// Refuses values and combinations that can be judged without the points, so a mistyped option
// costs no reading or computing.
ValidateChoices readChoices(const ParsedOptions& options, const std::string& points, CommandContext& context) {
  ValidateChoices c;
  if (const auto format = options.value("--format")) {
    if (*format == "csv") {
      c.format = ReportFormat::kCsv;
    } else if (*format == "json") {
      c.format = ReportFormat::kJson;
    } else if (*format != "text") {
      refuseAnswer("--format", *format, "give text, csv or json");
    }
  }
  if (const auto powers = options.value("--powers")) {
    for (const std::string& power : listOf("--powers", *powers)) {
      if (power != "1" && power != "2") refuseAnswer("--powers", *powers, "a power is 1 or 2");
      // true weights by 1/d, false by 1/d^2. The order given is kept and repeats are not removed:
      // "1,1" gives two equal sets of rows.
      c.byDistance.push_back(power == "1");
    }
  }
  if (const auto radii = options.value("--radii")) {
    if (options.has("--radius")) throw UsageError("give --radius or --radii, not both");
    c.radiusTexts = listOf("--radii", *radii);
  }
  if (const auto folds = options.value("--folds")) {
    c.folds = integerAnswer("--folds", *folds);
    // With a single fold every point would be held out at once and none would be left to estimate
    // from.
    if (c.folds < 2) refuseAnswer("--folds", *folds, "give 2 folds or more");
  } else if (options.has("--fold-block") || options.has("--seed")) {
    // Without --folds these two would have no effect, so they are refused rather than ignored.
    throw UsageError("--fold-block and --seed belong to --folds");
  }
  if (const auto block = options.value("--fold-block")) {
    c.foldBlock = numberAnswer("--fold-block", *block);
    // Written as a negated comparison so that a NaN would be refused too.
    if (!(*c.foldBlock > 0)) refuseAnswer("--fold-block", *block, "the side must be above 0");
  }
  if (const auto seed = options.value("--seed")) {
    const std::size_t end = seed->find_first_not_of("0123456789");
    // The digits test comes first because stoull would take a sign or leading blanks, and would
    // wrap "-1" round to a huge value. The length test then keeps stoull from overflowing: ten
    // digits reach at most 9999999999, which fits 64 bits. The last test refuses what is too large
    // for the seed, such as 4294967296.
    if (seed->empty() || end != std::string::npos || seed->size() > 10 || std::stoull(*seed) > UINT32_MAX) {
      refuseAnswer("--seed", *seed, "give a whole number from 0 to 4294967295");
    }
    c.seed = static_cast<std::uint32_t>(std::stoull(*seed));
  }
  c.fit = options.has("--fit");
  if (options.has("--output")) {
    c.output = outputPathFor(options, points, context, pointSourceFiles(options, points));
    c.inputs = context.inputPaths;
    checkResidualOutput(options, *c.output);
  } else if (options.has("--driver") || options.has("--crs")) {
    throw UsageError("--driver and --crs belong to -o");
  }
  return c;
}

// Views into the state's arrays, valid while the state lives and those arrays are not resized.
struct Points {
  std::span<const Real> x, y, z;
};

// The state keeps its points from element 1, so element 0 is skipped: index i in Points is element
// i + 1 in the state.
Points acceptedPoints(const ProgramState& state) {
  const std::size_t n = acceptedPointCount(state);
  return {std::span<const Real>(state.x).subspan(1, n), std::span<const Real>(state.y).subspan(1, n),
          std::span<const Real>(state.z).subspan(1, n)};
}

// Ends the run with exit status 1, naming the point by its number counted from 1 and its position,
// with the program's own words for the error code.
[[noreturn]] void failAtPoint(const Points& points, std::size_t i, int code) {
  throw RunFailure("the estimate at point " + std::to_string(i + 1) + " (" + std::to_string(points.x[i]) + ", " +
                   std::to_string(points.y[i]) + "): " + describeProgramError(ProgramError(code)));
}

// Per point, the estimate (none without a neighbour) and its count.
struct PointEstimates {
  // Parallel to neighbours: entry i of both belongs to point i.
  std::vector<std::optional<double>> estimate;
  std::vector<int> neighbours;
};

// Takes the slice of one variant, n entries in point order. The first point that carries an error
// code ends the whole run, so no summary is made from a partial set.
PointEstimates estimatesOf(std::span<const HeldOutEstimate> held, const Points& points) {
  PointEstimates e;
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (held[i].errorCode != 0) failAtPoint(points, i, held[i].errorCode);
    const NodeRecord& record = held[i].record;
    e.neighbours.push_back(record.count);
    // A count of 0 means no point was within reach; the value is then dropped instead of being
    // taken as an estimate of the record's number.
    e.estimate.push_back(record.count == 0 ? std::nullopt : std::optional<double>(record.value));
  }
  return e;
}

// Estimates of every variant at every point, [v * n + i]: from all the
// others, or from the other folds.
std::vector<HeldOutEstimate> heldOutEstimates(const Points& points, const ProgramState& state,
                                              const std::vector<EstimatorVariant>& variants,
                                              const ValidateChoices& c) {
  // The points are both the sources and the targets here. The flag is true because each target is
  // then among the sources and must not estimate itself; the folds below pass false, as their held
  // points are already absent from the sources. The coincidence distance is the one of the grid
  // made from all points in both cases.
  HeldOutRequest request{points.x, points.y, points.z, points.x, points.y, true, state.grid.coincidenceDistanceSquared,
                         variants, state.pointSearch};
  if (c.folds == 0) return estimateHeldOut(request);

  const std::size_t n = points.x.size();
  // Blocks are dealt to the folds in turn, so with fewer blocks than folds some fold would stay
  // empty. Points spread over 6 by 5 with blocks of side 100 fill one block, and 2 folds are
  // refused.
  if (blocksHoldingPoints(points.x, points.y, c.foldBlock) < static_cast<std::size_t>(c.folds)) {
    throw RunFailure(std::to_string(c.folds) + " folds need as many blocks holding points; there are " +
                     std::to_string(blocksHoldingPoints(points.x, points.y, c.foldBlock)));
  }
  const std::vector<int> fold = foldsOf(points.x, points.y, c.folds, c.foldBlock, c.seed);
  std::vector<HeldOutEstimate> all(variants.size() * n);
  for (int f = 0; f < c.folds; ++f) {
    std::vector<Real> tx, ty, tz, px, py;
    // held[k] is the index among all points of the k-th point in this fold; it leads the results
    // back to their places.
    std::vector<std::size_t> held;
    for (std::size_t i = 0; i < n; ++i) {
      if (fold[i] == f) {
        px.push_back(points.x[i]);
        py.push_back(points.y[i]);
        held.push_back(i);
      } else {
        // Going through i upwards keeps the remaining points in acceptance order, on which the
        // single-precision sums and the choice among equally near points depend.
        tx.push_back(points.x[i]);
        ty.push_back(points.y[i]);
        tz.push_back(points.z[i]);
      }
    }
    // The request refers to this pass's vectors rather than owning copies, so it must be used
    // before the pass ends.
    request = HeldOutRequest{tx, ty, tz, px, py, false, state.grid.coincidenceDistanceSquared, variants, state.pointSearch};
    const std::vector<HeldOutEstimate> estimates = estimateHeldOut(request);
    for (std::size_t v = 0; v < variants.size(); ++v) {
      // The result is packed by the fold's own size, the total by n. With n = 5, held = {1, 3}, v
      // = 1 and k = 1, estimates[1 * 2 + 1] goes to all[1 * 5 + 3], that is entry 3 to entry 8.
      for (std::size_t k = 0; k < held.size(); ++k) all[v * n + held[k]] = estimates[v * held.size() + k];
    }
  }
  return all;
}

// Gives texts such as "leave-one-out", "3-fold (seed 1)" or "5-fold (blocks of 25, seed 1)". The
// seed is named because the same folds cannot be dealt again without it.
std::string methodName(const ValidateChoices& c) {
  if (c.folds == 0) return "leave-one-out";
  std::string name = std::to_string(c.folds) + "-fold";
  char side[40];
  if (c.foldBlock) {
    std::snprintf(side, sizeof side, "%g", *c.foldBlock);
    name += " (blocks of " + std::string(side) + ", seed " + std::to_string(c.seed) + ")";
  } else {
    name += " (seed " + std::to_string(c.seed) + ")";
  }
  return name;
}

void report(const ValidationReport& validation, const ValidateChoices& c, CommandContext& context) {
  *context.out << formatReport(validation, c.format);
}

void writeResiduals(const ParsedOptions& options, const ValidateChoices& c, const Points& points,
                    const PointEstimates& estimates, const ProgramState& state, const PointsRead& read) {
  if (!c.output) return;
  writeResidualOutput(options, *c.output, {points.x, points.y, points.z, estimates.estimate, estimates.neighbours},
                      gridSaveHeaderFor(state), read.coordinateSystem, c.inputs);
}

// Runs the sweep. variants, rows and estimates share one index v, which also picks the slice of
// the flat result, so the three must be filled in the same order.
void validateInverseDistance(const ParsedOptions& options, const ValidateChoices& c, ProgramState& state,
                             const PointsRead& read, CommandContext& context) {
  if (c.fit) throw UsageError("--fit belongs to the trend surface (--algorithm 3)");
  const Points points = acceptedPoints(state);
  std::vector<bool> powers = c.byDistance;
  // Without --powers the chosen algorithm decides: number 1 weights by 1/d, any other that reaches
  // this function by 1/d^2.
  if (powers.empty()) powers.push_back(state.algorithmNumber == 1.0f);
  std::vector<Real> radii;
  if (c.radiusTexts.empty()) radii.push_back(state.grid.searchRadius);
  for (const std::string& text : c.radiusTexts) radii.push_back(numberAnswer("--radii", text));

  std::vector<EstimatorVariant> variants;
  std::vector<ValidationRow> rows;
  // Powers vary slowest: with powers 1,2 and radii 10,20,30 the row of power 2 and radius 20 is
  // number 1 * 3 + 1 = 4, counted from 0.
  for (bool byDistance : powers) {
    for (Real radius : radii) {
      // The radius goes through the state so that storeSquaredSearchRadius squares it just as for
      // a grid. Each pass overwrites the radius and its square, so the variant has to be recorded
      // before the next one.
      state.grid.searchRadius = radius;
      try {
        storeSquaredSearchRadius(state);
      } catch (const ProgramError& error) {
        // A radius can be a valid real while its square is not: 2e38 squared is far beyond single
        // precision. That is reported as a refused option, not as a failed run.
        refuseAnswer("--radii", std::to_string(radius), describeProgramError(error));
      }
      variants.push_back({state.squaredSearchRadius, byDistance});
      ValidationRow row;
      row.power = byDistance ? 1 : 2;
      row.radius = radius;
      rows.push_back(row);
    }
  }
  const std::vector<HeldOutEstimate> held = heldOutEstimates(points, state, variants, c);
  const std::size_t n = points.x.size();
  std::vector<PointEstimates> estimates;
  for (std::size_t v = 0; v < variants.size(); ++v) {
    estimates.push_back(estimatesOf(std::span(held).subspan(v * n, n), points));
    rows[v].summary = summarizeResiduals(estimates.back().estimate, points.z);
  }

  ValidationReport validation;
  validation.method = methodName(c);
  validation.points = n;
  // The state holds the square; the report gives the distance itself.
  validation.coincidenceDistance = std::sqrt(static_cast<double>(state.grid.coincidenceDistanceSquared));
  validation.rows = rows;
  validation.best = bestRowByRms(rows);
  validation.x = points.x;
  validation.y = points.y;
  // The file gets the residuals of the best row alone. It is written before the report, so a write
  // that throws leaves no report on standard output.
  writeResiduals(options, c, points, estimates[validation.best], state, read);
  report(validation, c, context);
}

// Scores the surface at the points it is given or fitted to. Nothing is held out, so after --fit
// the residuals show how closely the surface follows the points, not how well it predicts new
// ones.
void validateTrendSurface(const ParsedOptions& options, const ValidateChoices& c, ProgramState& state,
                          const PointsRead& read, CommandContext& context) {
  if (!c.byDistance.empty() || !c.radiusTexts.empty() || c.folds != 0) {
    throw UsageError("--powers, --radii and --folds belong to the inverse-distance estimators (--algorithm 1 or 2)");
  }
  const Points points = acceptedPoints(state);
  ValidationReport validation;
  validation.method = c.fit ? "trend surface fit" : "trend surface";
  validation.points = points.x.size();
  if (c.fit) {
    if (options.has("--coefficients")) throw UsageError("give --coefficients or --fit, not both");
    const TrendSurfaceFit fit = fitTrendSurface(state.polynomialOrder, points.x, points.y, points.z);
    // Points that do not determine all the terms end here, before any coefficient is used: four
    // points on the line y = x cannot tell the X term from the Y term of an order 1 surface.
    if (fit.singular()) {
      throw RunFailure("the trend surface of order " + std::to_string(state.polynomialOrder) + " cannot be fitted to " +
                       std::to_string(points.x.size()) + " points: its design matrix is singular");
    }
    validation.conditionNumber = fit.conditionNumber;
    for (std::size_t i = 0; i < fit.coefficients.size(); ++i) {
      TypedNumber typed;
      try {
        typed = typedNumberFor(fit.coefficients[i]);
      } catch (const ProgramError&) {
        // The fit works in double precision, so a coefficient may be finite there and still too
        // large for a Real.
        throw RunFailure("coefficient " + std::to_string(i + 1) + " lies beyond the real range");
      }
      validation.coefficients.push_back(typed.text);
      // The state takes the real read back from the printed text, not the fitted double, so typing
      // the printed coefficients gives the same residuals. Its coefficients count from 1, those of
      // the fit from 0.
      state.coefficients[i + 1] = typed.value;
    }
  }
  // The surface as the grid evaluates it, from the coefficients as printed.
  const TrendSurfaceInput surface = trendSurfaceInputFor(state);
  PointEstimates estimates;
  for (std::size_t i = 0; i < points.x.size(); ++i) {
    try {
      estimates.estimate.push_back(estimateTrendSurface(surface, points.x[i], points.y[i]).value);
    } catch (const ProgramError& error) {
      failAtPoint(points, i, error.code());
    }
    // A surface has a value without any neighbours; the count is set to 1 so that no point looks
    // like one without an estimate.
    estimates.neighbours.push_back(1);
  }
  // There is one row and no sweep, so the order is set and the row's power and radius keep their
  // defaults.
  ValidationRow row;
  row.order = state.polynomialOrder;
  row.summary = summarizeResiduals(estimates.estimate, points.z);
  validation.rows.push_back(row);
  validation.x = points.x;
  validation.y = points.y;
  writeResiduals(options, c, points, estimates, state, read);
  report(validation, c, context);
}

// Choices are read before prepareGridState, so a refused option stops the command before the
// points are loaded. run owns the session whose state everything below refers to, and so has to
// last until the report is out.
void runValidate(const ParsedOptions& options, CommandContext& context) {
  const std::string& points = options.operands[0];
  context.inputPath = points;
  const ValidateChoices choices = readChoices(options, points, context);
  ToolRun run(false);
  const PointsRead read = prepareGridState(options, points, run.session, context);
  ProgramState& state = run.session.state;
  // The count of points goes to the error stream, which keeps standard output to the report alone
  // for a script that reads the csv or json.
  if (!options.has("--quiet")) {
    *context.err << "kartovan-tools validate: " << points << ": " << pointCountsLine(state, read) << "\n";
  }
  if (estimatorFor(state.algorithmNumber) == EstimatorKind::kTrendSurface) {
    validateTrendSurface(options, choices, state, read, context);
  } else {
    validateInverseDistance(options, choices, state, read, context);
  }
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the reference stays valid for
// callers that store it.
const Command& validateCommand() {
  static const Command command{"validate", "POINTS [options]",
                               "Cross-validate the estimator on the points, or fit the trend surface to them",
                               validateOptions(), 1, runValidate, kValidateDetails};
  return command;
}

}  // namespace kartovan::tools
