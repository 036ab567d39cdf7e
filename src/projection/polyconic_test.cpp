/*
 * Checks projectPolyconic against tabulated points, then its sign rules and its error where the
 * radius has no real value.
 */
#include "projection/polyconic.h"

#include <gtest/gtest.h>

#include <vector>

#include "fields/program_error.h"

namespace kartovan {
namespace {

struct ProjectionCase {
  Real latitude, longitude, centralMeridian;
  Real x, y;
  Real tolerance;  // one unit of the last digit shown
};

TEST(ProjectPolyconic, TableOfKnownPoints) {
  // Points on the central meridian isolate the radius: x is 0 there and y is the radius negated.
  const std::vector<ProjectionCase> cases = {
      {30, -97, -99, 194238, -8824129, 1},
      {33, -99, -99, 0, -8492614, 1},
      {39, -99, -99, 0, -7829278.5f, 0.1f},
      {45, -96, -99, 236504.5f, -7161400.5f, 0.1f},
      {0, -99, -99, 0, -12452655, 1},
  };
  for (const ProjectionCase& c : cases) {
    const PlanePoint p = projectPolyconic(c.latitude, c.longitude, c.centralMeridian);
    EXPECT_NEAR(p.x, c.x, c.tolerance) << c.latitude << " " << c.longitude;
    EXPECT_NEAR(p.y, c.y, c.tolerance) << c.latitude << " " << c.longitude;
  }
}

TEST(ProjectPolyconic, OnlyMagnitudesOfLongitudeAndMeridianCount) {
  const PlanePoint reference = projectPolyconic(40, -97, -99);
  // Exact equality holds because the signs are dropped before any arithmetic: every pair reduces
  // to 99 - 97 = 2 degrees.
  for (const auto& [longitude, meridian] : std::vector<std::pair<Real, Real>>{{-97, 99}, {97, -99}, {97, 99}}) {
    const PlanePoint p = projectPolyconic(40, longitude, meridian);
    EXPECT_EQ(p.x, reference.x);
    EXPECT_EQ(p.y, reference.y);
  }
}

TEST(ProjectPolyconic, NorthGrowsTowardZeroAndEastIsPositive) {
  // The origin is the cone's apex, so y is negative and a point farther north, being nearer the
  // apex, has the greater y.
  const PlanePoint south = projectPolyconic(35, -99, -99);
  const PlanePoint north = projectPolyconic(40, -99, -99);
  EXPECT_GT(north.y, south.y);
  EXPECT_EQ(north.x, 0);
  // One degree to either side of the meridian: 99 - 98 = 1 gives a positive x, 99 - 100 = -1 a
  // negative one.
  EXPECT_GT(projectPolyconic(35, -98, -99).x, 0);
  EXPECT_LT(projectPolyconic(35, -100, -99).x, 0);
}

TEST(ProjectPolyconic, ARadiusWithoutRealValueIsAnError) {
  // At latitude 270 the tangent of the half angle is negative, and a
  // negative base has no real fractional power.
  try {
    projectPolyconic(270, -99, -99);
    FAIL() << "no error";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), error_code::kIllegalFunctionCall);
  }
}

}  // namespace
}  // namespace kartovan
