/*
 * Guards arithmetic results: a value outside the target type's range, or a zero divisor, raises a
 * ProgramError instead of passing on an infinity or NaN.
 */
#include "dialogue/real.h"

#include <cmath>

#include "dialogue/program_error.h"

namespace kartovan {

bool fitsRealRange(double value) {
  return std::isfinite(value) && std::fabs(value) < static_cast<double>(kRealOverflowMagnitude);
}

Real checkedReal(double value) {
  if (!std::isfinite(value)) throw ProgramError(error_code::kOverflow);
  const Real rounded = static_cast<Real>(value);
  // Tested again after narrowing, since a finite double can still round to a Real at or beyond the
  // limit.
  if (!fitsRealRange(rounded)) throw ProgramError(error_code::kOverflow);
  return rounded;
}

Real divide(Real a, Real b) {
  if (b == 0.0f) throw ProgramError(error_code::kDivisionByZero);
  const Real quotient = a / b;
  if (!fitsRealRange(quotient)) throw ProgramError(error_code::kOverflow);
  return quotient;
}

Integer roundToInteger(double value) {
  if (std::isnan(value)) throw ProgramError(error_code::kOverflow);
  const double rounded = std::round(value);  // halves away from zero
  // The range applies after rounding: 32767.4 passes, 32767.5 becomes 32768 and throws. Infinities
  // are caught here too.
  if (rounded < -32768.0 || rounded > 32767.0) throw ProgramError(error_code::kOverflow);
  return static_cast<Integer>(rounded);
}

Real floorReal(Real value) { return std::floor(value); }

}  // namespace kartovan
