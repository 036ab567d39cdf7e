#include "projection/polyconic.h"

#include <cmath>

#include "dialogue/program_error.h"
#include "projection/single_arithmetic.h"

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
  using namespace single_arithmetic;
  const Real longitudeDifference = radians(difference(std::fabs(centralMeridian), std::fabs(longitude)));
  const Real phi = radians(latitude);

  const Real g = product(divide(std::sin(phi), std::cos(phi)), kLatitudeFactor);
  const Real halfAngle = checkedReal(0.5 * static_cast<double>(difference(kHalfPi, std::atan(g))));
  const Real base = divide(std::sin(halfAngle), std::cos(halfAngle));
  // A negative base (latitude 270) has no real fractional power.
  if (base < 0) throw ProgramError(error_code::kIllegalFunctionCall);
  const Real radius = product(checked(std::pow(base, kConeConstant)), kRadiusFactor);
  const Real theta = product(longitudeDifference, kConeConstant);

  return {product(std::sin(theta), radius), -product(radius, std::cos(theta))};
}

}  // namespace kartovan
