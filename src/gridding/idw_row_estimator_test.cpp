#include "gridding/idw_row_estimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "fields/program_error.h"
#include "gridding/point_index.h"

namespace kartovan {
namespace {

const LaneKernel kAllKernels[] = {LaneKernel::kScalar, LaneKernel::kSse2,    LaneKernel::kAvx2,
                                  LaneKernel::kAvx512, LaneKernel::kAvx2Fma, LaneKernel::kAvx512Fma};

std::string kernelName(LaneKernel kernel) {
  switch (kernel) {
    case LaneKernel::kScalar:
      return "scalar";
    case LaneKernel::kSse2:
      return "SSE2";
    case LaneKernel::kAvx2:
      return "AVX2";
    case LaneKernel::kAvx512:
      return "AVX-512";
    case LaneKernel::kAvx2Fma:
      return "AVX2 with FMA";
    case LaneKernel::kAvx512Fma:
      return "AVX-512 with FMA";
  }
  return "?";
}

// Control points and a grid of nodes, with the positions of the nodes
// stepped by repeated addition and subtraction as the estimation steps them.
struct DataSet {
  std::vector<Real> x, y, z;
  Real squaredRadius = 0;
  Real coincidence = 0;
  bool byDistance = false;
  Real xMinimum = 0;
  Real columnStep = 1;
  int columns = 0;
  Real yMaximum = 0;
  Real yIncrement = 1;
  int rows = 0;

  void add(Real px, Real py, Real pz) {
    x.push_back(px);
    y.push_back(py);
    z.push_back(pz);
  }
  InverseDistanceInput input() const { return InverseDistanceInput{x, y, z, squaredRadius, coincidence, byDistance}; }
  std::vector<Real> rowX() const {
    std::vector<Real> positions;
    Real nodeX = xMinimum;
    for (int c = 0; c < columns; ++c, nodeX += columnStep) positions.push_back(nodeX);
    return positions;
  }
};

// What the one-node loop gives along a row: the records up to the first
// node that raises an error, and that error's code.
struct RowOutcome {
  std::vector<NodeRecord> records;
  std::optional<int> error;
};

RowOutcome nodeByNode(const InverseDistanceInput& input, const std::vector<Real>& rowX, Real nodeY) {
  RowOutcome outcome;
  for (Real nodeX : rowX) {
    try {
      outcome.records.push_back(estimateInverseDistance(input, nodeX, nodeY));
    } catch (const ProgramError& error) {
      outcome.error = error.code();
      break;
    }
  }
  return outcome;
}

// Every supported kernel gives, row after row, the records of the one-node
// loop bit for bit and stops at the node where that loop raises its error;
// with `cellSize`, taking the points from an index of cells that size.
// Sets `rowsWithError` to how many rows raise an error.
void expectSameAsOneNodeLoop(const DataSet& data, const std::string& name, int* rowsWithError = nullptr,
                             std::optional<double> cellSize = std::nullopt) {
  const InverseDistanceInput input = data.input();
  const std::vector<Real> rowX = data.rowX();
  std::optional<PointIndex> index;
  if (cellSize) index.emplace(input.x, input.y, input.z, *cellSize);
  for (LaneKernel kernel : kAllKernels) {
    if (!laneKernelSupported(kernel)) continue;
    SCOPED_TRACE(name + ", " + kernelName(kernel) + " kernel" +
                 (cellSize ? ", index cells " + std::to_string(*cellSize) : std::string()));
    InverseDistanceRowEstimator estimator(input, kernel, index ? &*index : nullptr);
    std::vector<NodeRecord> records(rowX.size());
    int errors = 0;
    Real nodeY = data.yMaximum;
    for (int row = 0; row < data.rows; ++row, nodeY -= data.yIncrement) {
      const RowOutcome expected = nodeByNode(input, rowX, nodeY);
      const std::size_t ready = estimator.estimateRow(rowX, nodeY, records);
      ASSERT_EQ(ready, expected.records.size()) << "row " << row;
      if (expected.error) ++errors;
      for (std::size_t i = 0; i < ready; ++i) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(records[i].value), std::bit_cast<std::uint32_t>(expected.records[i].value))
            << "row " << row << " node " << i << ": " << records[i].value << " instead of " << expected.records[i].value;
        ASSERT_EQ(records[i].count, expected.records[i].count) << "row " << row << " node " << i;
      }
    }
    if (rowsWithError != nullptr) *rowsWithError = errors;
  }
}

// Points with random coordinates over the grid's extent.
DataSet randomPoints(unsigned seed, int points, Real radiusShare, bool byDistance) {
  std::mt19937 random(seed);
  DataSet data;
  data.columns = 45;  // a block of every kernel and a ragged end
  data.rows = 12;
  const Real width = 300;
  const Real height = 120;
  data.xMinimum = -17.25f;
  data.columnStep = width / static_cast<Real>(data.columns - 1);
  data.yMaximum = 96.5f;
  data.yIncrement = height / static_cast<Real>(data.rows - 1);
  std::uniform_real_distribution<Real> ux(data.xMinimum, data.xMinimum + width);
  std::uniform_real_distribution<Real> uy(data.yMaximum - height, data.yMaximum);
  std::uniform_real_distribution<Real> uz(-250, 4000);
  for (int i = 0; i < points; ++i) data.add(ux(random), uy(random), uz(random));
  const Real radius = radiusShare * 0.5f * std::sqrt(width * width + height * height);
  data.squaredRadius = radius * radius;
  data.coincidence = 0.25f * (data.columnStep * data.columnStep + data.yIncrement * data.yIncrement);
  data.byDistance = byDistance;
  return data;
}

// Points on a lattice of the node spacing and half of it, all exactly
// representable: many points lie exactly on nodes, exactly on the search
// radius of some node (squared distance 25), or exactly at the coincidence
// distance (0.5, half a cell diagonally), and several share a position
// with different values, so that the first one in acceptance order must win.
DataSet latticePoints(unsigned seed, bool byDistance) {
  std::mt19937 random(seed);
  DataSet data;
  data.columns = 37;
  data.rows = 20;
  data.xMinimum = 0;
  data.columnStep = 1;
  data.yMaximum = 19;
  data.yIncrement = 1;
  std::uniform_int_distribution<int> ux(-4, 2 * 36 + 4);
  std::uniform_int_distribution<int> uy(-4, 2 * 19 + 4);
  std::uniform_int_distribution<int> uz(-100, 900);
  for (int i = 0; i < 300; ++i) {
    const Real px = static_cast<Real>(ux(random)) * 0.5f;
    const Real py = static_cast<Real>(uy(random)) * 0.5f;
    data.add(px, py, static_cast<Real>(uz(random)) * 0.25f);
    if (i % 7 == 0) data.add(px, py, static_cast<Real>(uz(random)));  // the same place again
  }
  data.squaredRadius = 25;
  data.coincidence = 0.5f;
  data.byDistance = byDistance;
  return data;
}

// Points gathered in a few tight clusters, with many exact repeats of a
// position (each a different value) and clusters straddling the radius.
DataSet clusteredPoints(unsigned seed, int points, bool byDistance) {
  DataSet data = randomPoints(seed, 0, 0.05f, byDistance);
  std::mt19937 random(seed);
  std::uniform_real_distribution<Real> ux(data.xMinimum, data.xMinimum + 300);
  std::uniform_real_distribution<Real> uy(data.yMaximum - 120, data.yMaximum);
  std::normal_distribution<Real> spread(0, 2);
  std::uniform_real_distribution<Real> uz(-250, 4000);
  std::vector<std::pair<Real, Real>> centres(6);
  for (auto& centre : centres) centre = {ux(random), uy(random)};
  for (int i = 0; i < points; ++i) {
    const auto& [cx, cy] = centres[static_cast<std::size_t>(i) % centres.size()];
    const Real px = cx + spread(random), py = cy + spread(random);
    data.add(px, py, uz(random));
    if (i % 3 == 0) data.add(px, py, uz(random));
  }
  return data;
}

TEST(InverseDistanceRows, EveryKernelGivesTheRecordsOfTheOneNodeLoop) {
  struct Case {
    const char* name;
    DataSet data;
  };
  const Case cases[] = {
      {"1000 random points, radius half the diagonal, 1/d^2", randomPoints(1, 1000, 1, false)},
      {"1000 random points, radius half the diagonal, 1/d", randomPoints(2, 1000, 1, true)},
      {"200 random points, a small radius, 1/d^2", randomPoints(3, 200, 0.15f, false)},
      {"200 random points, a small radius, 1/d", randomPoints(4, 200, 0.15f, true)},
      {"30 random points, radius larger than the extent", randomPoints(5, 30, 4, false)},
      {"lattice points on nodes, on the radius, coincident, 1/d^2", latticePoints(6, false)},
      {"lattice points on nodes, on the radius, coincident, 1/d", latticePoints(7, true)},
  };
  for (const Case& c : cases) expectSameAsOneNodeLoop(c.data, c.name);

  // A radius of 0 leaves only the nodes that lie on a point, and no point
  // at all leaves every node undefined.
  DataSet zeroRadius = latticePoints(8, false);
  zeroRadius.squaredRadius = 0;
  expectSameAsOneNodeLoop(zeroRadius, "radius 0");
  DataSet noPoints = randomPoints(9, 0, 1, false);
  expectSameAsOneNodeLoop(noPoints, "no points");
  // No squared distance is beyond a NaN radius, so every point is used.
  DataSet nanRadius = latticePoints(14, false);
  nanRadius.squaredRadius = std::numeric_limits<Real>::quiet_NaN();
  expectSameAsOneNodeLoop(nanRadius, "NaN radius");
}

// A block of nodes whose every squared distance to the row's points is
// within the radius takes each point without a radius test per lane. One
// point is placed so that it lies one float beyond the radius of the node
// farthest from it (above the row, or beyond either end of it) and within
// the radius of the others: a block must not take it untested.
TEST(InverseDistanceRows, APointJustBeyondTheRadiusOfOneNodeIsLeftOutThere) {
  struct Case {
    const char* name;
    Real farX, farY;
  };
  const Case cases[] = {
      {"above the middle of the row", 22, 30},
      {"beyond the first node", -30, 0.5f},
      {"beyond the last node", 80, -0.5f},
  };
  for (const Case& c : cases) {
    for (const bool byDistance : {false, true}) {
      DataSet data;
      data.columns = 45;  // the last node in the second vector of a block
      data.rows = 2;
      data.xMinimum = 0;
      data.columnStep = 1;
      data.yMaximum = 0;
      data.yIncrement = 0.25f;
      data.coincidence = 0.01f;
      data.byDistance = byDistance;
      std::mt19937 random(31);
      // The other points close to the middle of the row, well within the radius of every node.
      std::uniform_real_distribution<Real> nearX(18, 26), nearY(-3, 3), z(-50, 500);
      for (int i = 0; i < 40; ++i) data.add(nearX(random), nearY(random), z(random));
      data.add(c.farX, c.farY, 1000);
      Real farthest = 0;
      for (const Real nodeX : data.rowX()) {
        const Real dx = nodeX - c.farX;
        const Real dy = data.yMaximum - c.farY;
        farthest = std::max(farthest, dx * dx + dy * dy);
      }
      data.squaredRadius = std::nextafter(farthest, 0.0f);
      expectSameAsOneNodeLoop(data, std::string(c.name) + (byDistance ? ", 1/d" : ", 1/d^2"));
    }
  }
}

// The same records, and errors at the same nodes, when every block of
// nodes takes its points from an index: cells of half the radius (the
// grid's choice), tiny ones (as many cells as points), and one cell.
TEST(InverseDistanceRows, AnIndexOfThePointsChangesNoRecord) {
  struct Case {
    std::string name;
    DataSet data;
    bool raises = false;  // some row raises an error
  };
  std::vector<Case> cases = {
      {"random, a small radius, 1/d^2", randomPoints(21, 3000, 0.06f, false)},
      {"random, a small radius, 1/d", randomPoints(22, 3000, 0.06f, true)},
      {"random, radius half the diagonal", randomPoints(23, 400, 1, false)},
      {"clustered, repeated positions", clusteredPoints(24, 3000, false)},
      {"lattice: on nodes, on the radius, coincident", latticePoints(25, false)},
      {"lattice, 1/d", latticePoints(26, true)},
  };
  DataSet edge = latticePoints(27, false);
  edge.squaredRadius = 1;  // neighbours one lattice step away lie exactly on it
  cases.push_back({"lattice, radius one step", edge});
  DataSet onNode = latticePoints(28, true);
  onNode.coincidence = 0;  // a point on a node divides by zero
  cases.push_back({"lattice, division by zero", onNode, true});
  DataSet hugeZ = randomPoints(29, 2000, 0.1f, false);
  hugeZ.coincidence = 0.01f;
  for (int i = 0; i < 200; ++i) hugeZ.add(40.25f, 50.5f, 1.5e38f);  // their Z/w sum beyond the range
  cases.push_back({"a Z that overflows", hugeZ, true});

  for (const Case& c : cases) {
    const double radius = std::sqrt(static_cast<double>(c.data.squaredRadius));
    for (const double cellSize : {radius / 2, 1e-3, 1e6}) {
      int rowsWithError = 0;
      expectSameAsOneNodeLoop(c.data, c.name, &rowsWithError, cellSize);
      EXPECT_EQ(rowsWithError > 0, c.raises) << c.name;
    }
  }
}

TEST(InverseDistanceRows, AnErrorStopsTheRowAtTheNodeWhereTheOneNodeLoopRaisesIt) {
  // Z/w beyond the real range next to a point of Z 1E+38; the nodes where
  // a point accepted earlier is coincident never reach it, those where it
  // comes first do.
  DataSet hugeZ = latticePoints(10, false);
  hugeZ.coincidence = 0.01f;
  hugeZ.x.insert(hugeZ.x.begin(), 10.25f);
  hugeZ.y.insert(hugeZ.y.begin(), 9.25f);
  hugeZ.z.insert(hugeZ.z.begin(), 1e38f);
  hugeZ.add(20.25f, 4.25f, 1e38f);
  int rowsWithError = 0;
  expectSameAsOneNodeLoop(hugeZ, "Z/w overflow", &rowsWithError);
  EXPECT_GT(rowsWithError, 0);

  // With no coincidence distance a point on a node divides by zero, and
  // one a hair from it makes 1/w overflow.
  DataSet onNode = latticePoints(11, true);
  onNode.coincidence = 0;
  expectSameAsOneNodeLoop(onNode, "w = 0", &rowsWithError);
  EXPECT_GT(rowsWithError, 0);
  DataSet nearNode = randomPoints(12, 100, 1, false);
  nearNode.coincidence = 0;
  nearNode.xMinimum = 0;
  Real thirdRowY = nearNode.yMaximum;
  for (int row = 0; row < 2; ++row) thirdRowY -= nearNode.yIncrement;
  nearNode.add(1e-20f, thirdRowY, 5);  // squared distance 1E-40 from the row's first node
  expectSameAsOneNodeLoop(nearNode, "1/w overflow", &rowsWithError);
  EXPECT_EQ(rowsWithError, 1);

  // Coordinates so large that squared distances leave the real range.
  DataSet far = randomPoints(13, 50, 1, false);
  far.add(3e19f, 0, 1);
  expectSameAsOneNodeLoop(far, "squared distance overflow", &rowsWithError);
  EXPECT_EQ(rowsWithError, far.rows);
}

}  // namespace
}  // namespace kartovan
