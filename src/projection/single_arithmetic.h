// Single-precision steps of the projection formulas with the real range
// checked: a result beyond it is error 6, never an infinity.
#pragma once

#include "dialogue/real.h"

namespace kartovan::single_arithmetic {

// a - b rounded to single.
Real difference(Real a, Real b);
// a * b rounded to single.
Real product(Real a, Real b);
// A single-precision library result (sine, power...) checked for range.
Real checked(Real value);

}  // namespace kartovan::single_arithmetic
