// validate run through the command line as a script runs it: its estimates
// against the one-node loop over the other points, its sweeps, folds and
// fitted coefficients, and how it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/program_state.h"
#include "gridding/idw_estimator.h"
#include "support/scratch_directory.h"
#include "tools/command_table.h"
#include "tools/exit_status.h"
#include "tools/grid_command.h"
#include "tools/tool_devices.h"
#include "tools/validation_folds.h"

namespace kartovan::tools {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

Outcome run(std::vector<std::string> arguments) {
  CommandContext context;
  std::ostringstream out, err;
  const int status = runCommandLine(arguments, context, out, err);
  return {status, out.str(), err.str()};
}

// 41 points on a lattice of 0.5, with a repeated position (points 3 and
// 12) and a point 0.01 beside another (points 7 and 20), so the coincidence
// rule and the radius edges both come into play.
std::string pointFile() {
  std::string text;
  for (int i = 0; i < 41; ++i) {
    double x = (i * 7 % 13) * 0.5, y = (i * 5 % 11) * 0.5;
    if (i == 11) x = (2 * 7 % 13) * 0.5, y = (2 * 5 % 11) * 0.5;
    if (i == 19) x = (6 * 7 % 13) * 0.5 + 0.01, y = (6 * 5 % 11) * 0.5;
    char line[80];
    std::snprintf(line, sizeof line, "%g %g %g\r\n", x, y, 100 + 10 * std::sin(i * 1.7) + x * 3 - y);
    text += line;
  }
  return text;
}

// The program state grid makes from the same options.
struct GridState {
  ToolRun run{false};
  GridState(const std::string& points, std::vector<std::string> options) {
    options.insert(options.begin(), points);
    const std::vector<OptionSpec> specs(gridAnswerOptions().begin(), gridAnswerOptions().end());
    const ParsedOptions parsed = parseOptions(options, specs);
    std::ostringstream err;
    CommandContext context;
    context.err = &err;
    prepareGridState(parsed, points, run.session, context);
  }
  const ProgramState& state() const { return run.session.state; }
};

// The one-node loop at point i over the points `use` admits, in order.
NodeRecord bruteForce(const ProgramState& s, std::size_t i, bool byDistance, auto use) {
  std::vector<Real> x, y, z;
  for (std::size_t j = 0; j < static_cast<std::size_t>(s.acceptedCount); ++j) {
    if (!use(j)) continue;
    x.push_back(s.x[j + 1]);
    y.push_back(s.y[j + 1]);
    z.push_back(s.z[j + 1]);
  }
  const InverseDistanceInput input{x, y, z, s.squaredSearchRadius, s.grid.coincidenceDistanceSquared, byDistance};
  return estimateInverseDistance(input, s.x[i + 1], s.y[i + 1]);
}

// The rows of a residuals CSV: its fields by name.
std::vector<std::map<std::string, std::string>> csvRows(const std::string& text) {
  std::vector<std::map<std::string, std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> names;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, ',');) {
      if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
      cells.push_back(cell);
    }
    if (line.back() == ',') cells.emplace_back();
    if (names.empty()) {
      names = cells;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c) row[names[c]] = cells[c];
    rows.push_back(row);
  }
  return rows;
}

#ifdef KARTOVAN_WITH_GDAL
// Every estimate in the residuals file is, to the bit, the one-node loop's
// at the point over the others (or over the other folds' points), with the
// radius and coincidence distance of the grid made from all points.
TEST(ValidateCommand, ResidualFileHoldsTheOneNodeLoopsEstimates) {
  ScratchDirectory dir;
  const std::string points = dir.write("p.xyz", pointFile());
  struct Case {
    std::vector<std::string> estimator;  // grid options
    std::vector<std::string> validation;
    bool byDistance;
    int folds;
  };
  const Case cases[] = {
      {{"--algorithm", "2"}, {}, false, 0},
      {{"--algorithm", "1", "--radius", "1"}, {}, true, 0},  // lattice distances right on the radius
      {{"--radius", "0.5"}, {}, false, 0},
      {{"--radius", "1.5", "--scale", "0.5"}, {}, false, 0},  // a coincidence distance of another cell
      {{"--radius", "2"}, {"--folds", "3", "--fold-block", "1.5", "--seed", "7"}, false, 3},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"validate", points, "-o", dir / "r.csv"};
    arguments.insert(arguments.end(), c.estimator.begin(), c.estimator.end());
    arguments.insert(arguments.end(), c.validation.begin(), c.validation.end());
    const Outcome outcome = run(arguments);
    ASSERT_EQ(outcome.status, kSucceeded) << outcome.err;
    const GridState grid(points, c.estimator);
    const ProgramState& s = grid.state();
    std::vector<int> fold(static_cast<std::size_t>(s.acceptedCount), 0);
    if (c.folds > 0) {
      const std::span<const Real> x(s.x.data() + 1, fold.size()), y(s.y.data() + 1, fold.size());
      fold = foldsOf(x, y, c.folds, 1.5, 7);
    }
    const auto rows = csvRows(ScratchDirectory::contentOf(dir / "r.csv"));
    ASSERT_EQ(rows.size(), fold.size());
    int coincident = 0, undefined = 0;
    for (std::size_t i = 0; i < fold.size(); ++i) {
      const NodeRecord expected = bruteForce(s, i, c.byDistance, [&](std::size_t j) {
        return c.folds > 0 ? fold[j] != fold[i] : j != i;
      });
      const std::string where = c.estimator.back() + " point " + std::to_string(i + 1);
      EXPECT_EQ(rows[i].at("neighbours"), std::to_string(expected.count)) << where;
      if (expected.count == 0) {
        ++undefined;
        EXPECT_EQ(rows[i].at("estimate"), "") << where;
      } else {
        EXPECT_EQ(static_cast<Real>(std::stod(rows[i].at("estimate"))), expected.value) << where;
        // The file's text keeps 15 digits of the double.
        EXPECT_NEAR(std::stod(rows[i].at("residual")), double{expected.value} - double{s.z[i + 1]}, 1e-9) << where;
      }
      if (expected.count == 1) ++coincident;
    }
    // The fixture reaches the cases it is for.
    if (c.estimator.back() == "0.5") {
      EXPECT_GT(undefined, 0);
      EXPECT_GT(coincident, 0);
    }
  }
}

// The grid's search options choose among the other points as for a node:
// with the nearest point alone, each estimate is the Z of the nearest other
// point (the first of equals in acceptance order), or of a coincident one.
TEST(ValidateCommand, SearchOptionsApplyToTheOtherPoints) {
  ScratchDirectory dir;
  const std::string points = dir.write("p.xyz", pointFile());
  const Outcome outcome = run({"validate", points, "--radius", "3", "--max-points", "1", "-o", dir / "r.csv"});
  ASSERT_EQ(outcome.status, kSucceeded) << outcome.err;
  const GridState grid(points, {"--radius", "3"});
  const ProgramState& s = grid.state();
  const auto rows = csvRows(ScratchDirectory::contentOf(dir / "r.csv"));
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(s.acceptedCount));
  int alone = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::optional<std::size_t> chosen;
    Real best = 0;
    for (std::size_t j = 0; j < rows.size(); ++j) {
      if (j == i) continue;
      const Real dx = s.x[i + 1] - s.x[j + 1], dy = s.y[i + 1] - s.y[j + 1];
      const Real d = dx * dx + dy * dy;
      if (d > s.squaredSearchRadius) continue;
      if (d < s.grid.coincidenceDistanceSquared) {
        chosen = j;
        break;
      }
      if (!chosen || d < best) chosen = j, best = d;
    }
    if (!chosen) {
      ++alone;
      EXPECT_EQ(rows[i].at("neighbours"), "0") << i;
      continue;
    }
    EXPECT_EQ(rows[i].at("neighbours"), "1") << i;
    EXPECT_EQ(static_cast<Real>(std::stod(rows[i].at("estimate"))), s.z[*chosen + 1]) << "point " << i + 1;
  }
  EXPECT_LT(alone, 10);  // most points are estimated
}
#endif

double jsonField(const std::string& row, const std::string& name) {
  std::smatch match;
  if (!std::regex_search(row, match, std::regex("\"" + name + "\": ([-0-9.e+]+)"))) return NAN;
  return std::stod(match[1]);
}

TEST(ValidateCommand, SweepGivesOneRowPerCombinationWithTheBestByRmsMarked) {
  ScratchDirectory dir;
  const std::string points = dir.write("p.xyz", pointFile());
  const Outcome outcome = run({"validate", points, "--powers", "1,2", "--radii", "0.5,1,2,4", "--format", "json"});
  ASSERT_EQ(outcome.status, kSucceeded) << outcome.err;
  std::vector<std::string> rows;
  const std::regex row("\\{\"power\"[^}]*\\}");
  for (auto it = std::sregex_iterator(outcome.out.begin(), outcome.out.end(), row); it != std::sregex_iterator(); ++it) {
    rows.push_back(it->str());
  }
  ASSERT_EQ(rows.size(), 8u);
  std::size_t best = 0;
  int marked = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(jsonField(rows[i], "power"), i < 4 ? 1 : 2);
    const double radii[] = {0.5, 1, 2, 4};
    EXPECT_EQ(jsonField(rows[i], "radius"), radii[i % 4]);
    if (jsonField(rows[i], "rms") < jsonField(rows[best], "rms")) best = i;
    if (rows[i].find("\"best\": true") != std::string::npos) ++marked;
  }
  EXPECT_EQ(marked, 1);
  EXPECT_NE(rows[best].find("\"best\": true"), std::string::npos);
  // Each row is the run of that combination alone.
  const Outcome alone = run({"validate", points, "--algorithm", "1", "--radius", "2", "--format", "json"});
  EXPECT_EQ(jsonField(alone.out.substr(alone.out.find("\"rows\"")), "rms"), jsonField(rows[2], "rms"));
}

TEST(ValidateCommand, FittedCoefficientsAsPrintedGiveTheReportedResiduals) {
  ScratchDirectory dir;
  std::string text;
  // A plane far from the origin in raw coordinates, as survey data lie.
  for (int i = 0; i < 30; ++i) {
    const double x = 1000 + (i % 6) * 10.5, y = 2000 + (i / 6) * 9.5;
    text += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(5 + 0.25 * x - 0.5 * y) + "\r\n";
  }
  const std::string points = dir.write("plane.xyz", text);
  const Outcome fit = run({"validate", points, "--algorithm", "3", "--order", "1", "--fit", "--format", "csv"});
  ASSERT_EQ(fit.status, kSucceeded) << fit.err;
  const auto fitted = csvRows(fit.out);
  ASSERT_EQ(fitted.size(), 1u);
  ASSERT_FALSE(fitted[0].at("condition_number").empty());
  const Outcome text1 = run({"validate", points, "--algorithm", "3", "--order", "1", "--fit"});
  std::smatch match;
  ASSERT_TRUE(std::regex_search(text1.out, match, std::regex("--coefficients (\\S+)")));
  // Typed back at --coefficients, the printed texts give the same residuals.
  const Outcome typed = run({"validate", points, "--algorithm", "3", "--order", "1", "--coefficients", match[1], "--format", "csv"});
  ASSERT_EQ(typed.status, kSucceeded) << typed.err;
  const auto retyped = csvRows(typed.out);
  for (const char* field : {"bias", "mae", "rms", "max_abs_residual"}) {
    EXPECT_EQ(retyped[0].at(field), fitted[0].at(field)) << field;
  }
  // The plane is recovered, to the single precision of Z and of the surface.
  std::vector<double> coefficients;
  std::stringstream list(match[1].str());
  for (std::string c; std::getline(list, c, ',');) coefficients.push_back(std::stod(c));
  ASSERT_EQ(coefficients.size(), 3u);
  EXPECT_NEAR(coefficients[0], 5, 1e-2);
  EXPECT_NEAR(coefficients[1], 0.25, 1e-6);
  EXPECT_NEAR(coefficients[2], -0.5, 1e-6);
  EXPECT_LT(std::stod(fitted[0].at("max_abs_residual")), 1e-2);
}

TEST(ValidateCommand, RefusesWhatItCannotDo) {
  ScratchDirectory dir;
  const std::string points = dir.write("p.xyz", pointFile());
  const std::string line = dir.write("line.xyz", "0 0 1\r\n1 1 2\r\n2 2 3\r\n3 3 4\r\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {{"--powers", "3"}, kUsageError, "--powers"},
      {{"--powers", "1,,2"}, kUsageError, "missing"},
      {{"--radius", "1", "--radii", "1,2"}, kUsageError, "--radii"},
      {{"--radii", "1,2e38"}, kUsageError, "--radii"},
      {{"--fold-block", "2"}, kUsageError, "--folds"},
      {{"--folds", "1"}, kUsageError, "--folds"},
      {{"--folds", "3", "--fold-block", "0"}, kUsageError, "--fold-block"},
      {{"--folds", "3", "--seed", "-1"}, kUsageError, "--seed"},
      {{"--format", "xml"}, kUsageError, "--format"},
      {{"--fit"}, kUsageError, "--fit"},
      {{"--algorithm", "3", "--powers", "1"}, kUsageError, "--powers"},
      {{"--algorithm", "3", "--order", "1", "--coefficients", "1,2", "--fit"}, kUsageError, "--coefficients"},
      {{"--folds", "50"}, kRunFailed, "50 folds"},
      {{"--folds", "2", "--fold-block", "100"}, kRunFailed, "blocks"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"validate", points};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, c.status) << c.arguments.front() << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
  const Outcome singular = run({"validate", line, "--algorithm", "3", "--order", "1", "--fit"});
  EXPECT_EQ(singular.status, kRunFailed);
  EXPECT_NE(singular.err.find("singular"), std::string::npos) << singular.err;
}

}  // namespace
}  // namespace kartovan::tools
