/*
 * Checks which points a grid node uses under the search options, and the estimate made from them.
 * Small hand-placed sets fix the rules for the nearest points, sectors, minimum counts and
 * coincident points. Larger random sets then compare searches with and without an index, and the
 * plain one-node loop, down to the bits of the result. The fixtures hand out views of their
 * arrays, so a test adds all its points before it builds an index or a search.
 */
#include "gridding/neighbour_search.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fields/program_error.h"

namespace kartovan {
namespace {

// Parallel arrays, where a point's place is its acceptance order. The defaults are a radius of 10
// and a coincidence distance of 0.1, both held squared.
struct Points {
  std::vector<Real> x, y, z;
  Real squaredRadius = 100;
  Real coincidence = 0.01f;

  void add(Real px, Real py, Real pz = 1) {
    x.push_back(px);
    y.push_back(py);
    z.push_back(pz);
  }
  // The result refers to the vectors here: this object must outlive it, and a later add() may move
  // the arrays it points to.
  InverseDistanceInput input() const { return InverseDistanceInput{x, y, z, squaredRadius, coincidence, false}; }
};

// An undefined node comes back as an empty list, the same as a node with no points in reach. A
// coincident point also leaves the list empty, so it is reported as a failure here.
std::vector<std::uint32_t> usedAt(const Points& points, const PointSearchOptions& options, Real nodeX, Real nodeY,
                                  std::optional<std::uint32_t> excluded = std::nullopt) {
  NeighbourSearch search(points.input(), options);
  Neighbours found;
  search.find(nodeX, nodeY, excluded, found);
  EXPECT_FALSE(found.coincident);
  return found.undefined ? std::vector<std::uint32_t>{} : found.used;
}

// The nearest N by squared distance, ties to the earlier point, given back
// in acceptance order: not the first N found.
TEST(NeighbourSearch, MaxPointsKeepsTheNearestWithTiesInAcceptanceOrder) {
  Points points;
  points.squaredRadius = 4;
  points.add(3, 0);   // 0: beyond the radius
  points.add(2, 0);   // 1: on the radius (4)
  points.add(0, 1);   // 2: 1
  points.add(0, 2);   // 3: 4
  points.add(-1, 0);  // 4: 1
  points.add(0, -2);  // 5: 4
  points.add(1, 0);   // 6: 1
  struct Case {
    std::size_t maxPoints;
    std::optional<std::uint32_t> excluded;
    std::vector<std::uint32_t> used;
  };
  // With max 4, the three points at squared distance 1 (2, 4, 6) are kept, and of those at 4 the
  // earliest, 1, takes the last place. Leaving out 4 frees one more place, so 1 and 3 both join 2
  // and 6. Max 0 means no limit, and a max above the number in reach changes nothing.
  const Case cases[] = {
      {0, {}, {1, 2, 3, 4, 5, 6}}, {1, {}, {2}},        {2, {}, {2, 4}},         {3, {}, {2, 4, 6}},
      {4, {}, {1, 2, 4, 6}},       {5, {}, {1, 2, 3, 4, 6}}, {9, {}, {1, 2, 3, 4, 5, 6}}, {2, 2, {4, 6}},
      {4, 4, {1, 2, 3, 6}},
  };
  for (const Case& c : cases) {
    PointSearchOptions options;
    options.maxPoints = c.maxPoints;
    EXPECT_EQ(usedAt(points, options, 0, 0, c.excluded), c.used) << "max " << c.maxPoints;
  }
}

TEST(NeighbourSearch, SectorsAreHalfOpenCounterClockwiseFromPlusX) {
  struct Case {
    Real offsetX, offsetY;
    int of4, of8;
  };
  // A boundary belongs to the sector that starts there. For (-1, 1) the quadrant is 1 and the
  // turned offset is (1, 1); across is not less than along, so the eighth is 2 x 1 + 1 = 3. A
  // negative zero must act as zero, or a point on an axis could change sector with its sign.
  const Case cases[] = {
      {1, 0, 0, 0},   {2, 1, 0, 0},   {1, 1, 0, 1},   {1, 2, 0, 1},   {0, 1, 1, 2},   {-1, 2, 1, 2},
      {-1, 1, 1, 3},  {-2, 1, 1, 3},  {-1, 0, 2, 4},  {-2, -1, 2, 4}, {-1, -1, 2, 5}, {-1, -2, 2, 5},
      {0, -1, 3, 6},  {1, -2, 3, 6},  {1, -1, 3, 7},  {2, -1, 3, 7},  {0, 0, 0, 0},   {-0.0f, 1, 1, 2},
      {1, -0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sectorOf(c.offsetX, c.offsetY, 4), c.of4) << c.offsetX << "," << c.offsetY;
    EXPECT_EQ(sectorOf(c.offsetX, c.offsetY, 8), c.of8) << c.offsetX << "," << c.offsetY;
  }
}

TEST(NeighbourSearch, TooFewPointsOrASectorShortLeavesTheNodeUndefined) {
  Points points;
  points.add(1, 0.5f);   // sector 0 of 4
  points.add(-1, 0.5f);  // 1
  points.add(-1, -1);    // 2
  points.add(3, -3);     // 3, the farthest
  struct Case {
    std::size_t maxPoints, minPoints;
    int sectors;
    std::size_t minPerSector;
    bool undefined;
  };
  // The squared distances are 1.25, 1.25, 2 and 18, so max 3 drops the last point and empties
  // sector 3. Four points cannot fill eight sectors, while a minimum of 0 per sector turns that
  // test off.
  const Case cases[] = {
      {0, 4, 0, 0, false}, {0, 5, 0, 0, true},  {3, 4, 0, 0, true},   // min counts the points kept
      {0, 0, 4, 1, false}, {3, 0, 4, 1, true},  {0, 0, 4, 2, true},   // sector 3 lost to max 3
      {0, 0, 8, 1, true},  {0, 0, 8, 0, false},
  };
  for (const Case& c : cases) {
    PointSearchOptions options{c.maxPoints, c.minPoints, c.sectors, c.minPerSector};
    NeighbourSearch search(points.input(), options);
    Neighbours found;
    search.find(0, 0, std::nullopt, found);
    EXPECT_EQ(found.undefined, c.undefined) << c.maxPoints << " " << c.minPoints << " " << c.sectors;
    const NodeRecord record = search.estimate(0, 0);
    // A count of 0 marks an undefined node. Here it matches the flag exactly because no point is
    // coincident and each defined case keeps at least one.
    EXPECT_EQ(record.count == 0, c.undefined);
  }
}

// The first coincident point in acceptance order gives the node, whatever
// the options say, even when a later one is nearer or the minimum unmet.
TEST(NeighbourSearch, TheFirstCoincidentPointWinsOverTheOptions) {
  // Squared distances are 0.25, 0.0025 and 0.0001 against a limit of 0.01, so only the last two
  // coincide.
  Points points;
  points.add(0.5f, 0, 1);
  points.add(0.05f, 0, 2);  // coincident
  points.add(0.01f, 0, 3);  // coincident and nearer
  const PointIndex index(points.x, points.y, points.z, 0.02);
  // The two passes take different routes in find(): without an index coincidence is looked for
  // among all gathered points, with one firstCoincidentNear() answers first.
  for (const PointIndex* const indexed : {static_cast<const PointIndex*>(nullptr), &index}) {
    // Each option set would change the result if applied first: max 1 would keep only the nearer
    // point with value 3, and the other two ask for more points than exist.
    for (const PointSearchOptions options : {PointSearchOptions{1, 0, 0, 0}, PointSearchOptions{0, 5, 0, 0},
                                             PointSearchOptions{0, 0, 8, 3}}) {
      NeighbourSearch search(points.input(), options, indexed);
      const NodeRecord record = search.estimate(0, 0);
      EXPECT_EQ(record.value, 2);
      EXPECT_EQ(record.count, 1);
      // Left out, the next coincident one gives it.
      EXPECT_EQ(search.estimate(0, 0, 1).value, 3);
    }
  }
}

// A record counts at most 32767 points: one more is an overflow, which
// --max-points avoids.
TEST(NeighbourSearch, ANodeUsingMoreThan32767PointsOverflows) {
  Points points;
  // The points start at x = 1 and their squared distances stay below 12, so all lie within the
  // radius of 10 and none coincides with the node.
  for (int i = 0; i < 32768; ++i) points.add(static_cast<Real>(i % 181) * 0.01f + 1, static_cast<Real>(i / 181) * 0.01f);
  try {
    estimateInverseDistance(points.input(), 0, 0);
    ADD_FAILURE() << "no overflow";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), error_code::kOverflow);
  }
  // One point fewer is the largest count a record holds, so this must succeed.
  NeighbourSearch bounded(points.input(), PointSearchOptions{32767, 0, 0, 0});
  EXPECT_EQ(bounded.estimate(0, 0).count, 32767);
}

// With an index the search finds exactly the points it finds without one,
// and the estimate is the same bit for bit, for every option and with a
// point left out; sets with points on the radius and repeated positions.
TEST(NeighbourSearch, AnIndexFindsWhatTheLoopOverAllPointsFinds) {
  std::mt19937 random(5);
  std::uniform_real_distribution<Real> coordinate(0, 200);
  std::uniform_int_distribution<int> lattice(0, 160);
  Points points;
  points.squaredRadius = 100;  // lattice points at offsets (10, 0) and (6, 8) lie on it
  for (int i = 0; i < 1500; ++i) {
    if (i % 2 == 0) {
      points.add(coordinate(random), coordinate(random), coordinate(random));
    } else {
      const Real px = static_cast<Real>(lattice(random)) * 0.5f, py = static_cast<Real>(lattice(random)) * 0.5f;
      points.add(px, py, coordinate(random));
      // A second point at the same place with its own z makes exact distance ties, which only
      // acceptance order can settle.
      if (i % 5 == 0) points.add(px, py, coordinate(random));
    }
  }
  const InverseDistanceInput input = points.input();
  const std::vector<PointSearchOptions> searches = {
      {12, 0, 0, 0}, {0, 20, 0, 0}, {24, 3, 4, 2}, {0, 0, 8, 1}, {1, 0, 0, 0},
  };
  // The index raises a size that would make too many cells: 0.01 becomes about sqrt(200 x 200 /
  // 1650) = 4.9. A size of 500 exceeds the whole extent and leaves a single cell.
  for (const double cellSize : {3.0, 0.01, 500.0}) {
    const PointIndex index(input.x, input.y, input.z, cellSize);
    for (const PointSearchOptions& options : searches) {
      NeighbourSearch indexed(input, options, &index);
      NeighbourSearch everyPoint(input, options);
      Neighbours a, b;
      int defined = 0;
      for (int node = 0; node < 400; ++node) {
        const Real nodeX = static_cast<Real>(node % 20) * 4, nodeY = static_cast<Real>(node / 20) * 4;
        const std::optional<std::uint32_t> excluded =
            node % 3 == 0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(node * 3)) : std::nullopt;
        // a and b are reused from node to node, so this also relies on find() clearing what the
        // last call left.
        indexed.find(nodeX, nodeY, excluded, a);
        everyPoint.find(nodeX, nodeY, excluded, b);
        const std::string where = "cells " + std::to_string(cellSize) + ", max " + std::to_string(options.maxPoints) +
                                  ", node " + std::to_string(node);
        ASSERT_EQ(a.coincident, b.coincident) << where;
        ASSERT_EQ(a.undefined, b.undefined) << where;
        ASSERT_EQ(a.used, b.used) << where;
        const NodeRecord ra = indexed.estimate(nodeX, nodeY, excluded);
        const NodeRecord rb = everyPoint.estimate(nodeX, nodeY, excluded);
        // Comparing bits also tells 0 from -0, which == would not.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(ra.value), std::bit_cast<std::uint32_t>(rb.value)) << where;
        ASSERT_EQ(ra.count, rb.count) << where;
        // Counts nodes with a real set of points, as two searches agreeing on undefined nodes
        // would prove little.
        if (!b.undefined && !b.coincident) ++defined;
      }
      EXPECT_GT(defined, 100) << "the options leave enough nodes to compare";
    }
  }
}

// Without options the search uses every point within the radius: the
// one-node loop's record.
TEST(NeighbourSearch, WithoutOptionsTheEstimateIsTheOneNodeLoops) {
  std::mt19937 random(9);
  std::uniform_real_distribution<Real> coordinate(0, 50);
  Points points;
  for (int i = 0; i < 300; ++i) points.add(coordinate(random), coordinate(random), coordinate(random));
  const PointIndex index(points.x, points.y, points.z, 5);
  NeighbourSearch search(points.input(), {}, &index);
  for (int node = 0; node < 100; ++node) {
    const Real nodeX = static_cast<Real>(node % 10) * 5.5f, nodeY = static_cast<Real>(node / 10) * 5.5f;
    const NodeRecord expected = estimateInverseDistance(points.input(), nodeX, nodeY);
    const NodeRecord record = search.estimate(nodeX, nodeY);
    // Equality to the bit depends on the order of summing: single-precision sums change with it,
    // so find() must return the points in acceptance order and not in cell order.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(record.value), std::bit_cast<std::uint32_t>(expected.value)) << node;
    ASSERT_EQ(record.count, expected.count) << node;
  }
}

}  // namespace
}  // namespace kartovan
