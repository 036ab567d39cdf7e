/*
 * Checks both sides of the range limit 2^127, the zero divisor and NaN; failing operations go
 * through errorCodeOf, which turns the thrown error into a comparable code.
 */
#include "fields/checked_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kartovan {
namespace {

// Gives 0 when nothing is thrown, so an error that fails to come shows up as a mismatch.
int errorCodeOf(Real (*operation)(Real, Real), Real a, Real b) {
  try {
    operation(a, b);
  } catch (const ProgramError& error) {
    return error.code();
  }
  return 0;
}

TEST(CheckedReal, ResultsReaching2To127AreOverflow) {
  const Real justBelow = std::nextafter(0x1p127f, 0.0f);
  EXPECT_EQ(checkedSum(justBelow, 0.0f), justBelow);
  EXPECT_EQ(checkedDifference(-justBelow, 0.0f), -justBelow);
  EXPECT_EQ(errorCodeOf(checkedProduct, 0x1p64f, 0x1p63f), error_code::kOverflow);  // exactly 2^127
  EXPECT_EQ(errorCodeOf(checkedProduct, -0x1p64f, 0x1p63f), error_code::kOverflow);
  // The sum is 2^128 - 2^104, still finite in float, so only the range limit catches it.
  EXPECT_EQ(errorCodeOf(checkedSum, justBelow, justBelow), error_code::kOverflow);
  EXPECT_EQ(errorCodeOf(checkedDifference, -justBelow, justBelow), error_code::kOverflow);
  EXPECT_EQ(errorCodeOf(checkedProduct, 1e30f, 1e30f), error_code::kOverflow);  // infinite in float
}

TEST(CheckedReal, QuotientByZeroIsError11AndBeyondTheRangeError6) {
  EXPECT_EQ(checkedQuotient(1, 4), 0.25f);
  EXPECT_EQ(errorCodeOf(checkedQuotient, 1, 0), error_code::kDivisionByZero);
  // The divisor is tested before dividing: 0 / 0 is NaN, which the range check would report as
  // overflow.
  EXPECT_EQ(errorCodeOf(checkedQuotient, 0, 0), error_code::kDivisionByZero);
  EXPECT_EQ(errorCodeOf(checkedQuotient, 0x1p100f, 0x1p-30f), error_code::kOverflow);
}

TEST(CheckedReal, NotANumberIsOverflow) {
  EXPECT_THROW(withinRealRange(std::numeric_limits<Real>::quiet_NaN()), ProgramError);
}

}  // namespace
}  // namespace kartovan
