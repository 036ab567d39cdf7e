// The grid estimation computed in every way it can be (the one-node loop,
// the lane kernels on this thread, rows computed ahead on worker threads)
// gives the same grid-save file byte for byte, the same screens at every
// refresh, and the same error at the same point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dialogue/run_control.h"
#include "fields/program_error.h"
#include "gridding/grid_estimation.h"
#include "support/screen_recording_terminal.h"
#include "support/test_session.h"

namespace kartovan {
namespace {

constexpr const char* kGridFile = "A.GRD";

// A clock that moves on a second at every reading, so that the progress
// lines tell when each one was written.
class TickingClock : public FakeClock {
 public:
  TimeOfDay timeOfDay() override {
    const TimeOfDay now = time;
    if (++time.seconds == 60) {
      time.seconds = 0;
      ++time.minutes;
    }
    return now;
  }
};

struct Grid {
  std::vector<Real> x, y, z;
  Real xMinimum = 0, xMaximum = 0, yMinimum = 0, yMaximum = 0;
  Integer columns = 0, rows = 0, skip = 1;
  Real algorithmNumber = 2;
  Real radiusShare = 1;  // of half the diagonal
  Integer polynomialOrder = 2;
  std::vector<Real> coefficients;  // the trend surface's
};

struct Outcome {
  bool completed = false;
  std::string file;
  std::vector<ScreenRows> screens;
  ScreenRows lastScreen;
};

Outcome estimate(const Grid& grid, const EstimationMethod& method, const FakeFileSystem::Fault* writeFault = nullptr) {
  ScreenRecordingTerminal terminal;
  FakeFileSystem files;
  FakePrinter printer;
  TickingClock clock;
  Session session(Devices{terminal, files, printer, clock});
  ProgramState& s = session.state;
  s.mapTitle = "Methods";
  s.gridSaveFilespec = kGridFile;
  s.acceptedCount = static_cast<Integer>(grid.x.size());
  std::copy(grid.x.begin(), grid.x.end(), s.x.begin() + 1);
  std::copy(grid.y.begin(), grid.y.end(), s.y.begin() + 1);
  std::copy(grid.z.begin(), grid.z.end(), s.z.begin() + 1);
  s.xMinimum = grid.xMinimum;
  s.xMaximum = grid.xMaximum;
  s.yMinimum = grid.yMinimum;
  s.yMaximum = grid.yMaximum;
  s.grid.columns = grid.columns;
  s.grid.rows = grid.rows;
  s.grid.xIncrement = (grid.xMaximum - grid.xMinimum) / static_cast<Real>(grid.columns - 1);
  s.grid.yIncrement = (grid.yMaximum - grid.yMinimum) / static_cast<Real>(grid.rows - 1);
  s.grid.coincidenceDistanceSquared =
      0.25f * (s.grid.xIncrement * s.grid.xIncrement + s.grid.yIncrement * s.grid.yIncrement);
  s.skipFactor = grid.skip;
  s.columnStep = static_cast<Real>(grid.skip) * s.grid.xIncrement;
  s.algorithmNumber = grid.algorithmNumber;
  const Real xRange = grid.xMaximum - grid.xMinimum;
  const Real yRange = grid.yMaximum - grid.yMinimum;
  s.grid.searchRadius = grid.radiusShare * 0.5f * std::sqrt(xRange * xRange + yRange * yRange);
  s.squaredSearchRadius = s.grid.searchRadius * s.grid.searchRadius;
  s.polynomialOrder = grid.polynomialOrder;
  s.coefficientCount = static_cast<Integer>(grid.coefficients.size());
  std::copy(grid.coefficients.begin(), grid.coefficients.end(), s.coefficients.begin() + 1);
  if (writeFault != nullptr) files.writeFaults[kGridFile] = *writeFault;
  terminal.type(" ");  // the key of a report that ends the run

  Outcome outcome;
  try {
    runGridEstimation(session, method);
    outcome.completed = true;
  } catch (const EndRequest&) {
    session.files.closeAll();
  }
  outcome.file = files.files[kGridFile];
  outcome.screens = terminal.screens;
  outcome.lastScreen = screenRows(session.console);
  return outcome;
}

// Random points over an extent of 600 x 300 times `scale`, with some
// exactly on nodes and some sharing a place with a different value.
Grid randomGrid(unsigned seed, Integer columns, Integer rows, Real algorithmNumber, Integer skip, Real scale = 1) {
  std::mt19937 random(seed);
  Grid grid;
  grid.xMinimum = 1000 * scale;
  grid.xMaximum = 1600 * scale;
  grid.yMinimum = -200 * scale;
  grid.yMaximum = 100 * scale;
  grid.columns = columns;
  grid.rows = rows;
  grid.skip = skip;
  grid.algorithmNumber = algorithmNumber;
  std::uniform_real_distribution<Real> ux(grid.xMinimum, grid.xMaximum);
  std::uniform_real_distribution<Real> uy(grid.yMinimum, grid.yMaximum);
  std::uniform_real_distribution<Real> uz(0, 500);
  std::uniform_int_distribution<int> column(0, columns - 1);
  const Real xIncrement = (grid.xMaximum - grid.xMinimum) / static_cast<Real>(columns - 1);
  for (int i = 0; i < 250; ++i) {
    Real px = ux(random);
    const Real py = uy(random);
    if (i % 5 == 0) {  // on the first node of a column, as the stepping places it
      px = grid.xMinimum;
      for (int c = column(random); c > 0; --c) px += xIncrement;
    }
    grid.x.push_back(px);
    grid.y.push_back(py);
    grid.z.push_back(uz(random));
    if (i % 11 == 0) {
      grid.x.push_back(px);
      grid.y.push_back(py);
      grid.z.push_back(uz(random));
    }
  }
  // The extent is the points' own, as the data scan leaves it.
  grid.x.push_back(grid.xMinimum);
  grid.y.push_back(grid.yMinimum);
  grid.z.push_back(1);
  grid.x.push_back(grid.xMaximum);
  grid.y.push_back(grid.yMaximum);
  grid.z.push_back(2);
  return grid;
}

std::vector<std::pair<std::string, EstimationMethod>> fastMethods() {
  std::vector<std::pair<std::string, EstimationMethod>> methods;
  const std::pair<LaneKernel, const char*> kernels[] = {{LaneKernel::kScalar, "scalar"},
                                                        {LaneKernel::kSse2, "SSE2"},
                                                        {LaneKernel::kAvx2, "AVX2"},
                                                        {LaneKernel::kAvx512, "AVX-512"},
                                                        {LaneKernel::kAvx2Fma, "AVX2 with FMA"},
                                                        {LaneKernel::kAvx512Fma, "AVX-512 with FMA"}};
  for (const auto& [kernel, name] : kernels) {
    if (!laneKernelSupported(kernel)) continue;
    methods.push_back({std::string(name) + " on this thread", EstimationMethod{false, 0, kernel}});
    methods.push_back({std::string(name) + " on 3 threads", EstimationMethod{false, 3, kernel}});
  }
  methods.push_back({"1 thread", EstimationMethod{false, 1, std::nullopt}});
  methods.push_back({"16 threads", EstimationMethod{false, 16, std::nullopt}});
  methods.push_back({"automatic", EstimationMethod{}});
  return methods;
}

void expectSameOutcome(const Outcome& reference, const Outcome& outcome) {
  EXPECT_EQ(outcome.completed, reference.completed);
  ASSERT_EQ(outcome.file.size(), reference.file.size());
  EXPECT_TRUE(outcome.file == reference.file) << "the grid-save files differ";
  EXPECT_EQ(outcome.screens, reference.screens);
  EXPECT_EQ(outcome.lastScreen, reference.lastScreen);
}

const EstimationMethod kOneNodeLoop{true, std::nullopt, std::nullopt};

TEST(GriddingMethods, EveryMethodWritesTheFileAndTheScreensOfTheOneNodeLoop) {
  struct Case {
    const char* name;
    Grid grid;
  };
  Grid trend = randomGrid(5, 40, 9, 3, 1);
  trend.coefficients = {7, 0.5f, -0.25f, 1e-3f, -2e-3f, 5e-4f};
  Grid smallRadius = randomGrid(6, 50, 20, 2, 1);
  smallRadius.radiusShare = 0.1f;
  const Case cases[] = {
      {"algorithm 2", randomGrid(1, 61, 23, 2, 1)},
      {"algorithm 1", randomGrid(2, 61, 23, 1, 1)},
      {"algorithm 1.2", randomGrid(3, 61, 23, 1.2f, 1)},
      {"algorithm 2, skip 4 with the extra node", randomGrid(4, 62, 17, 2, 4)},
      {"algorithm 2, a small radius", smallRadius},
      {"trend surface", trend},
  };
  for (const Case& c : cases) {
    const Outcome reference = estimate(c.grid, kOneNodeLoop);
    ASSERT_TRUE(reference.completed) << c.name;
    for (const auto& [name, method] : fastMethods()) {
      SCOPED_TRACE(std::string(c.name) + ", " + name);
      expectSameOutcome(reference, estimate(c.grid, method));
    }
  }
}

TEST(GriddingMethods, AnOverflowInANodeEndsTheRunAfterTheSameRecords) {
  // On a grid of increments 0.01 a point of Z 1E+36 makes Z/w overflow at
  // the nodes within about 0.08 of it, in the middle of the grid; the point
  // comes last, so the nodes where another point coincides never reach it.
  const Real scale = 1e-3f;
  Grid grid = randomGrid(7, 61, 31, 2, 1, scale);
  grid.x.push_back(1300.5f * scale);
  grid.y.push_back(-50.5f * scale);
  grid.z.push_back(1e36f);
  const Outcome reference = estimate(grid, kOneNodeLoop);
  ASSERT_FALSE(reference.completed);
  const std::string complete = estimate(randomGrid(7, 61, 31, 2, 1, scale), kOneNodeLoop).file;
  EXPECT_GT(reference.file.size(), complete.size() / 3);
  EXPECT_LT(reference.file.size(), complete.size() * 2 / 3);
  const std::vector<std::string> report = {"ERROR 6 non-recoverable--called from line 4452", "",
                                           "press any key to terminate program..."};
  EXPECT_TRUE(std::search(reference.lastScreen.begin(), reference.lastScreen.end(), report.begin(), report.end()) !=
              reference.lastScreen.end());
  for (const auto& [name, method] : fastMethods()) {
    SCOPED_TRACE(name);
    expectSameOutcome(reference, estimate(grid, method));
  }
}

TEST(GriddingMethods, APositionBeyondTheRealRangeEndsTheRunAtTheSameStep) {
  // A constant surface over an extent near the end of the real range: the
  // column step added after the last stepped node of a row (skip 3 of 8
  // columns: 1, 4, 7, then the extra 8), or the Y increment subtracted
  // after the last row, leaves the range.
  Grid wide;
  wide.x = {1e38f, 1.7e38f};
  wide.y = {0, 10};
  wide.z = {1, 2};
  wide.xMinimum = 1e38f;
  wide.xMaximum = 1.7e38f;
  wide.yMinimum = 0;
  wide.yMaximum = 10;
  wide.columns = 8;
  wide.rows = 5;
  wide.skip = 3;
  wide.algorithmNumber = 3;
  wide.polynomialOrder = 0;
  wide.coefficients = {5};
  // Columns 1, 4 and 7 of 7, no extra node: the step after the last node
  // of the first row leaves the range, after the whole row is written.
  Grid narrow = wide;
  narrow.columns = 7;
  Grid tall = wide;
  tall.xMinimum = 0;
  tall.xMaximum = 10;
  tall.yMinimum = -1.7e38f;
  tall.yMaximum = 1e38f;
  tall.rows = 9;
  for (const Grid& grid : {wide, narrow, tall}) {
    const Outcome reference = estimate(grid, kOneNodeLoop);
    ASSERT_FALSE(reference.completed);
    for (const auto& [name, method] : fastMethods()) {
      SCOPED_TRACE(name);
      expectSameOutcome(reference, estimate(grid, method));
    }
  }
  // The title, the header and columns 1, 4 and 7 of the first row.
  const std::string file = estimate(wide, kOneNodeLoop).file;
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 5);
}

TEST(GriddingMethods, AFullDiskEndsTheRunAtTheSameRecord) {
  // Rows that go to the file whole, and rows too long for the file's buffer
  // that go record by record, the disk filling in the middle of one.
  struct Case {
    Grid grid;
    std::size_t limit;
  };
  const Case cases[] = {{randomGrid(8, 80, 40, 2, 1), 20000}, {randomGrid(9, 7000, 3, 2, 1), 100000}};
  for (const Case& c : cases) {
    const FakeFileSystem::Fault fullDisk{c.limit, error_code::kDiskFull};
    const Outcome reference = estimate(c.grid, kOneNodeLoop, &fullDisk);
    ASSERT_FALSE(reference.completed);
    for (const auto& [name, method] : fastMethods()) {
      SCOPED_TRACE(name + ", " + std::to_string(c.grid.columns) + " columns");
      expectSameOutcome(reference, estimate(c.grid, method, &fullDisk));
    }
  }
}

}  // namespace
}  // namespace kartovan
