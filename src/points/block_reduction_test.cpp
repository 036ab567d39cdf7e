#include "points/block_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kartovan {
namespace {

struct Point {
  Real x, y, z;
  bool operator==(const Point&) const = default;
};

ProgramState stateWith(const std::vector<Point>& points) {
  ProgramState state;
  state.pointLimit = 0;
  state.pointsAccepted = points.size();
  for (std::vector<Real>* axis : {&state.x, &state.y, &state.z}) {
    if (axis->size() <= points.size()) axis->resize(points.size() + 1);
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    state.x[i + 1] = points[i].x;
    state.y[i + 1] = points[i].y;
    state.z[i + 1] = points[i].z;
  }
  return state;
}

std::vector<Point> acceptedPoints(const ProgramState& state) {
  std::vector<Point> points;
  for (std::size_t p = 1; p <= acceptedPointCount(state); ++p) points.push_back({state.x[p], state.y[p], state.z[p]});
  return points;
}

Real mean(double a, double b, double c) { return static_cast<Real>((a + b + c) / 3); }

// Blocks of 10 aligned to the least X (100.5) and Y (-3): three blocks, in
// the order of their first points; a point 9.9 past the origin is still in
// the first block, the median of two values is their mean.
TEST(BlockReduction, OnePointPerBlockInTheOrderOfEachBlocksFirstPoint) {
  const std::vector<Point> points = {
      {100.5f, -3, 1}, {125.5f, 5, 2}, {105.5f, 5, 3}, {110.4f, 2, 10}, {121.5f, 6, 4}, {100.5f, 15, 7},
  };
  ProgramState state = stateWith(points);
  reduceToBlocks(state, BlockStatistic::kMean, 10);
  EXPECT_EQ(acceptedPoints(state), (std::vector<Point>{{mean(100.5, 105.5, 110.4f), mean(-3, 5, 2), mean(1, 3, 10)},
                                                       {123.5f, 5.5f, 3},
                                                       {100.5f, 15, 7}}));
  EXPECT_EQ(state.acceptedCount, 3);

  state = stateWith(points);
  reduceToBlocks(state, BlockStatistic::kMedian, 10);
  EXPECT_EQ(acceptedPoints(state), (std::vector<Point>{{105.5f, 2, 3}, {123.5f, 5.5f, 3}, {100.5f, 15, 7}}));
}

TEST(BlockReduction, ThePointLimitKeepsTheFirstPoints) {
  ProgramState state = stateWith({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  EXPECT_FALSE(keepFirstPoints(state, 3));
  EXPECT_FALSE(keepFirstPoints(state, 0));
  EXPECT_TRUE(keepFirstPoints(state, 2));
  EXPECT_EQ(acceptedPoints(state), (std::vector<Point>{{1, 1, 1}, {2, 2, 2}}));
}

// The progress of a large reduction climbs on the way, never goes back,
// ends at 1, and changes nothing of the points.
TEST(BlockReduction, TellsItsProgressOnTheWayAndEndsAtTheWhole) {
  std::vector<Point> points;
  for (int i = 0; i < 300000; ++i) points.push_back({static_cast<Real>(i % 600), static_cast<Real>(i / 600), 1});
  ProgramState quiet = stateWith(points);
  ProgramState told = stateWith(points);
  reduceToBlocks(quiet, BlockStatistic::kMedian, 2);
  std::vector<double> fractions;
  reduceToBlocks(told, BlockStatistic::kMedian, 2, [&](double f) { fractions.push_back(f); });
  ASSERT_GT(fractions.size(), 3u);
  EXPECT_GT(fractions.front(), 0);
  EXPECT_LT(fractions[fractions.size() / 2], 1);
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_EQ(fractions.back(), 1);
  EXPECT_EQ(acceptedPointCount(told), 75000u);
  EXPECT_EQ(acceptedPoints(told), acceptedPoints(quiet));
}

}  // namespace
}  // namespace kartovan
