/*
 * Checks projectUtm against tabulated points, then its use of magnitudes, its symmetry about the
 * equator and its overflow error.
 */
#include "projection/utm.h"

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

TEST(ProjectUtm, TableOfKnownPoints) {
  // At latitude 0 on the meridian both results are exact zeros, hence the zero tolerance. The last
  // row mixes signs: 99 - 102 = -3 degrees still gives a westward easting.
  const std::vector<ProjectionCase> cases = {
      {30, -97, -99, 192919, 3320289, 1},
      {30, -99, -99, 0, 3318605, 1},
      {45, -96, -99, 236453, 4987112, 1},
      {35, -100, -99, -91255.4f, 3873302, 0.1f},
      {0, -99, -99, 0, 0, 0},
      {30, -102, 99, -289416, 3322396, 1},
  };
  for (const ProjectionCase& c : cases) {
    const PlanePoint p = projectUtm(c.latitude, c.longitude, c.centralMeridian);
    EXPECT_NEAR(p.x, c.x, c.tolerance) << c.latitude << " " << c.longitude;
    EXPECT_NEAR(p.y, c.y, c.tolerance) << c.latitude << " " << c.longitude;
  }
}

TEST(ProjectUtm, OnlyMagnitudesOfLongitudeAndMeridianCount) {
  const PlanePoint reference = projectUtm(35, -97, -99);
  for (const auto& [longitude, meridian] : std::vector<std::pair<Real, Real>>{{-97, 99}, {97, -99}, {97, 99}}) {
    const PlanePoint p = projectUtm(35, longitude, meridian);
    EXPECT_EQ(p.x, reference.x);
    EXPECT_EQ(p.y, reference.y);
  }
}

TEST(ProjectUtm, SouthOfTheEquatorTheNorthingIsNegative) {
  const PlanePoint north = projectUtm(20, -99, -99);
  const PlanePoint south = projectUtm(-20, -99, -99);
  // Apart from the leading factor phi, the series uses only the latitude's square, so the two
  // northings differ in sign alone.
  EXPECT_EQ(south.y, -north.y);
  EXPECT_LT(south.y, 0);
}

TEST(ProjectUtm, ValuesBeyondTheRealRangeOverflow) {
  try {
    // 1e30 itself fits a single; it is the square of its radian value that does not.
    projectUtm(1e30f, -99, -99);
    FAIL() << "no overflow";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), error_code::kOverflow);
  }
}

}  // namespace
}  // namespace kartovan
