/*
 * Checks the evaluation of a trend surface in single precision: the terms built at a point, their
 * sum weighted by the coefficients, and the error raised on overflow. Expected values are compared
 * exactly, which works because the chosen inputs and results are small whole numbers or binary
 * fractions.
 */
#include "gridding/trend_surface.h"

#include <gtest/gtest.h>

#include <vector>

#include "fields/program_error.h"

namespace kartovan {
namespace {

NodeRecord surfaceAt(Integer order, std::vector<Real> coefficients, Real x, Real y) {
  return estimateTrendSurface(TrendSurfaceInput{order, coefficients}, x, y);
}

// Gives 0 when nothing is thrown; an exception of another type passes through and fails the test.
int errorCodeOf(Integer order, std::vector<Real> coefficients, Real x, Real y) {
  try {
    surfaceAt(order, std::move(coefficients), x, y);
  } catch (const ProgramError& error) {
    return error.code();
  }
  return 0;
}

// With X = 2 and Y = 3 swapped powers show up: X^2 Y is 12 but X Y^2 is 18. Entries past the ten
// terms of order 3 must stay 0.
TEST(TrendSurface, TermsRunThroughTheDegreesWithRisingPowersOfY) {
  const auto terms = trendSurfaceTerms(3, 2, 3);
  const std::vector<Real> expected = {1, 2, 3, 4, 6, 9, 8, 12, 18, 27};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(terms[i], expected[i]) << "term " << i + 1;
  for (std::size_t i = expected.size(); i < terms.size(); ++i) EXPECT_EQ(terms[i], 0.0f) << "term " << i + 1;
}

// Degrees 0 to 7 take 36 terms, so degree 8 starts at index 36 and its term in Y^j is at 36 + j:
// index 40 holds 16 x 81 = 1296.
TEST(TrendSurface, OrderEightFillsAll45TermsAndHigherOrdersBuildNoMore) {
  for (Integer order : {Integer{8}, Integer{9}, Integer{12}, Integer{32767}}) {
    const auto terms = trendSurfaceTerms(order, 2, 3);
    EXPECT_EQ(terms[36], 256.0f) << order;   // term 37, X^8
    EXPECT_EQ(terms[40], 1296.0f) << order;  // term 41, X^4 Y^4
    EXPECT_EQ(terms[44], 6561.0f) << order;  // term 45, Y^8
  }
}

TEST(TrendSurface, OrderOneWithCoefficients5And2AndMinus1Is5Plus2XMinusY) {
  const struct {
    Real x, y, value;
  } nodes[] = {{0, 0, 5}, {1, 0, 7}, {0, 1, 4}, {10, 4, 21}, {-2.5f, 0.5f, -0.5f}};
  for (const auto& node : nodes) {
    const NodeRecord record = surfaceAt(1, {5, 2, -1}, node.x, node.y);
    EXPECT_EQ(record.value, node.value) << node.x << "," << node.y;
    EXPECT_EQ(record.count, 1);
  }
}

TEST(TrendSurface, OrderZeroIsTheFirstCoefficientAndNoCoefficientsGiveZero) {
  EXPECT_EQ(surfaceAt(0, {42}, 123, -456).value, 42.0f);
  // The terms still go up to 456^8, about 1.9e21, which fits, so no overflow hides the zero sum.
  const NodeRecord none = surfaceAt(9, {}, 123, -456);
  EXPECT_EQ(none.value, 0.0f);
  EXPECT_EQ(none.count, 1);
}

TEST(TrendSurface, TheSumAddsInCoefficientOrderFromZero) {
  // 2^24 + 1 + 1 in order loses both ones (ties to even); any other order
  // keeps at least one of them.
  EXPECT_EQ(surfaceAt(1, {0x1p24f, 1, 1}, 1, 1).value, 0x1p24f);
}

// In the first case X^8 is 1e40, too large for single precision, and the zero coefficients do not
// suppress the error.
TEST(TrendSurface, OverflowOfATermOrOfTheSumIsError6) {
  // X^8 of projected coordinates.
  EXPECT_EQ(errorCodeOf(8, std::vector<Real>(45, 0), 1e5f, 1), error_code::kOverflow);
  // A refused order still builds its terms up to degree 8.
  EXPECT_EQ(errorCodeOf(12, {}, 1e5f, 1), error_code::kOverflow);
  EXPECT_EQ(errorCodeOf(1, {1e38f, 1e38f}, 1, 0), error_code::kOverflow);
  // The term 1e10 and the coefficient 1e30 both fit; their product, 1e40, does not.
  EXPECT_EQ(errorCodeOf(1, {0, 1e30f}, 1e10f, 0), error_code::kOverflow);
}

}  // namespace
}  // namespace kartovan
