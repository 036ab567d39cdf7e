#include "projection/single_arithmetic.h"

#include "dialogue/program_error.h"

namespace kartovan::single_arithmetic {

Real checked(Real value) {
  if (!fitsRealRange(value)) throw ProgramError(error_code::kOverflow);
  return value;
}

Real difference(Real a, Real b) { return checked(a - b); }

// The product of two singles is exact in double, so rounding it once gives
// the single product, and an overflow shows before it becomes an infinity.
Real product(Real a, Real b) { return checkedReal(static_cast<double>(a) * static_cast<double>(b)); }

}  // namespace kartovan::single_arithmetic
