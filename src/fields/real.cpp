/*
 * Narrows doubles to the program's number kinds, testing the range after rounding: 32767.5 becomes
 * 32768 and overflows.
 */
#include "fields/real.h"

#include <cmath>

#include "fields/program_error.h"

namespace kartovan {

Real checkedReal(double value) {
  const Real rounded = static_cast<Real>(value);
  if (!fitsRealRange(rounded)) throw ProgramError(error_code::kOverflow);
  return rounded;
}

Integer roundToInteger(double value) {
  // Both range comparisons below are false for a NaN, which would otherwise reach the integer
  // cast.
  if (std::isnan(value)) throw ProgramError(error_code::kOverflow);
  const double rounded = std::round(value);  // halves away from zero
  if (rounded < -32768.0 || rounded > 32767.0) throw ProgramError(error_code::kOverflow);
  return static_cast<Integer>(rounded);
}

Real floorReal(Real value) { return std::floor(value); }

}  // namespace kartovan
