/*
 * Computes a point's polar coordinates about the cone's apex, a radius from the latitude and an
 * angle from the longitude difference, and turns them into x and y.
 */
#include "projection/polyconic.h"

#include <cmath>

#include "fields/checked_real.h"
#include "fields/program_error.h"

namespace kartovan {

namespace {
constexpr Real kRadiusFactor = 12452655.0f;
constexpr Real kConeConstant = 0.63049984f;
constexpr Real kLatitudeFactor = 0.99323153f;
constexpr Real kHalfPi = 1.5707964f;

// Degrees to radians through the single value of half pi, in double.
Real radians(Real degrees) {
  return checkedReal(static_cast<double>(degrees) * static_cast<double>(kHalfPi) / 90.0);
}
}  // namespace

PlanePoint projectPolyconic(Real latitude, Real longitude, Real centralMeridian) {
  // Taking the meridian first makes the difference positive to the east in the western hemisphere:
  // |-99| - |-97| = 2 degrees.
  const Real longitudeDifference = radians(checkedDifference(std::fabs(centralMeridian), std::fabs(longitude)));
  const Real phi = radians(latitude);

  const Real g = checkedProduct(checkedQuotient(std::sin(phi), std::cos(phi)), kLatitudeFactor);
  const Real halfAngle = checkedReal(0.5 * static_cast<double>(checkedDifference(kHalfPi, std::atan(g))));
  const Real base = checkedQuotient(std::sin(halfAngle), std::cos(halfAngle));
  // A negative base (latitude 270) has no real fractional power.
  if (base < 0) throw ProgramError(error_code::kIllegalFunctionCall);
  // At latitude 0 the half angle is 45 degrees, so base is about 1 and the radius about
  // kRadiusFactor itself.
  const Real radius = checkedProduct(withinRealRange(std::pow(base, kConeConstant)), kRadiusFactor);
  const Real theta = checkedProduct(longitudeDifference, kConeConstant);

  return {checkedProduct(std::sin(theta), radius), -checkedProduct(radius, std::cos(theta))};
}

}  // namespace kartovan
