#include "gridding/idw_estimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fields/program_error.h"

namespace kartovan {
namespace {

struct Point {
  Real x, y, z;
};

// The estimator's input over a list of points, kept alive with it.
struct Points {
  std::vector<Real> x, y, z;
  InverseDistanceInput input;

  Points(std::initializer_list<Point> points, Real squaredRadius, Real coincidence, bool byDistance = false) {
    for (const Point& p : points) {
      x.push_back(p.x);
      y.push_back(p.y);
      z.push_back(p.z);
    }
    input = InverseDistanceInput{x, y, z, squaredRadius, coincidence, byDistance};
  }
  NodeRecord at(Real nodeX, Real nodeY) const { return estimateInverseDistance(input, nodeX, nodeY); }
};

void expectNode(NodeRecord node, Real value, Integer count) {
  EXPECT_EQ(node.value, value);
  EXPECT_EQ(node.count, count);
}

TEST(InverseDistance, APointOnTheNodeGivesItsZWhateverWasSummedBefore) {
  const Points points({{0, 0, 10}, {1, 0, 20}, {2, 0, 30}}, 100, 0.25f);
  expectNode(points.at(1, 0), 20, 1);
}

TEST(InverseDistance, TheFirstCoincidentPointInAcceptanceOrderWins) {
  // The second point lies exactly on the node, the first only near it.
  const Points points({{1.25f, 0, 5}, {1, 0, 20}}, 100, 0.25f);
  expectNode(points.at(1, 0), 5, 1);
}

TEST(InverseDistance, APointExactlyOnTheRadiusCountsAndOneBeyondItDoesNot) {
  const Points onRadius({{0, 2, 7}}, 4, 0.01f);
  expectNode(onRadius.at(0, 0), 7, 1);  // (7/4) / (1/4)
  const Points beyond({{0, 2, 7}}, std::nextafter(4.0f, 0.0f), 0.01f);
  expectNode(beyond.at(0, 0), kUndefinedNodeValue, 0);
}

TEST(InverseDistance, APointExactlyAtTheCoincidenceDistanceIsAveraged) {
  // Squared distances 1 and 4: (8/1 + 20/4) / (1/1 + 1/4) = 13 / 1.25.
  const Points points({{0, 1, 8}, {0, 2, 20}}, 100, 1);
  expectNode(points.at(0, 0), 10.4f, 2);
}

TEST(InverseDistance, WeightsAreInverseDistanceOrItsSquare) {
  const Points squared({{0, 1, 8}, {0, 2, 20}}, 100, 0.01f, false);
  expectNode(squared.at(0, 0), 10.4f, 2);
  // Distances 1 and 2: (8/1 + 20/2) / (1/1 + 1/2) = 18 / 1.5.
  const Points plain({{0, 1, 8}, {0, 2, 20}}, 100, 0.01f, true);
  expectNode(plain.at(0, 0), 12, 2);
}

TEST(InverseDistance, SumsRunInAcceptanceOrder) {
  // Weights 1, 2^-24, 2^-24: added in order the small weights vanish in
  // the weight sum (ties to even) while the Z/w terms 2^-23 survive.
  // Summed in any other order the result would differ.
  const Points points({{0, 1, 1}, {0, 4096, 2}, {0, -4096, 2}}, 0x1p25f, 0.01f);
  expectNode(points.at(0, 0), 1.0f + 0x1p-22f, 3);
}

TEST(InverseDistance, NoPointWithinTheRadiusGivesTheUndefinedNode) {
  const Points points({{10, 10, 1}, {-10, 10, 2}}, 100, 0.25f);
  expectNode(points.at(0, 0), kUndefinedNodeValue, 0);
  const Points none({}, 100, 0.25f);
  expectNode(none.at(0, 0), kUndefinedNodeValue, 0);
}

TEST(InverseDistance, OverflowAndDivisionByZeroAreErrors) {
  // A squared distance beyond the range is an error even outside the radius.
  const Points far({{1e20f, 0, 1}}, 100, 0.25f);
  try {
    far.at(0, 0);
    ADD_FAILURE() << "no error";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), error_code::kOverflow);
  }
  // With no coincidence distance a point on the node has weight 1/0.
  const Points onNode({{0, 0, 1}}, 100, 0);
  try {
    onNode.at(0, 0);
    ADD_FAILURE() << "no error";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), error_code::kDivisionByZero);
  }
  // Z / w beyond the range.
  const Points hugeZ({{0, 0x1p-10f, 1e38f}}, 100, 0);
  EXPECT_THROW(hugeZ.at(0, 0), ProgramError);
}

}  // namespace
}  // namespace kartovan
