// Single-precision arithmetic with the real range check: a result whose
// magnitude reaches 2^127 (or is infinite) is error 6, overflow. The
// operations are plain float operations, so results stay bit-exact; only the
// range is checked after each one.
#pragma once

#include "fields/program_error.h"
#include "fields/real.h"

namespace kartovan {

// Returns `value` when it lies within the real range; error 6 otherwise.
inline Real withinRealRange(Real value) {
  if (!fitsRealRange(value)) throw ProgramError(error_code::kOverflow);
  return value;
}

inline Real checkedSum(Real a, Real b) { return withinRealRange(a + b); }
inline Real checkedDifference(Real a, Real b) { return withinRealRange(a - b); }
inline Real checkedProduct(Real a, Real b) { return withinRealRange(a * b); }
// a / b; error 11 when b is zero.
inline Real checkedQuotient(Real a, Real b) {
  if (b == 0.0f) throw ProgramError(error_code::kDivisionByZero);
  return withinRealRange(a / b);
}

}  // namespace kartovan
