/*
 * Checks the grid geometry worked out from the data ranges, the character spacings and an optional
 * typed scale. The cases start from one set of default inputs, change the field under test, and
 * compare the width, scale, counts and increments with values worked out by hand. Inputs that
 * would divide by zero or leave a number range are expected to throw, and their error codes are
 * compared in one table.
 */
#include "gridding/map_geometry.h"

#include <gtest/gtest.h>

#include "fields/free_format.h"
#include "fields/program_error.h"

namespace kartovan {
namespace {

// Leaves typedScale unset, so the scale comes from defaultMapScale(xRange) unless a test sets one.
GridGeometryInput defaults(Real xRange, Real yRange) {
  GridGeometryInput input;
  input.xRange = xRange;
  input.yRange = yRange;
  input.horizontalSpacing = kNormalSpacing;
  input.verticalSpacing = 8;
  return input;
}

// Returns 0 when nothing is thrown, so a 0 in a failed comparison means the input was accepted.
// Exceptions of other types pass through to the test framework.
int errorCodeOf(const GridGeometryInput& input) {
  try {
    computeGridGeometry(input);
  } catch (const ProgramError& error) {
    return error.code();
  }
  return 0;
}

TEST(MapGeometry, DefaultsFor100By50GiveTheShownGrid) {
  const GridGeometry grid = computeGridGeometry(defaults(100, 50));
  EXPECT_EQ(formatFree(defaultMapScale(100)), " 16.66667");
  EXPECT_EQ(grid.mapWidth, 6.0f);
  EXPECT_EQ(grid.mapScale, defaultMapScale(100));
  // 10 columns x width 6 = 60, and 50 x 8 / 16.66667 = 24 rows. The increments divide by one less
  // than the counts, as nodes lie on both edges: 100 / 59 and 50 / 23.
  EXPECT_EQ(grid.columns, 60);
  EXPECT_EQ(grid.rows, 24);
  EXPECT_EQ(formatFree(grid.xIncrement), " 1.694915");
  EXPECT_EQ(formatFree(grid.yIncrement), " 2.173913");
  // Half the diagonal of the data area: sqrt(100 x 100 + 50 x 50) / 2.
  EXPECT_EQ(formatFree(grid.searchRadius), " 55.9017");
  // A quarter of the squared cell diagonal, in single precision.
  const Real xi = grid.xIncrement, yi = grid.yIncrement;
  EXPECT_EQ(grid.coincidenceDistanceSquared, 0.25f * (xi * xi + yi * yi));
}

TEST(MapGeometry, CompressedSpacingGives103ColumnsOnTheDefaultWidth) {
  GridGeometryInput input = defaults(100, 50);
  input.horizontalSpacing = kCompressedSpacing;
  EXPECT_EQ(computeGridGeometry(input).columns, 103);  // 17.16 x 6 = 102.96
}

TEST(MapGeometry, ATypedScaleSetsTheWidthAndBothCounts) {
  GridGeometryInput input = defaults(100, 50);
  input.typedScale = 25;
  const GridGeometry grid = computeGridGeometry(input);
  EXPECT_EQ(grid.mapScale, 25.0f);
  EXPECT_EQ(grid.mapWidth, 4.0f);
  EXPECT_EQ(grid.columns, 40);
  EXPECT_EQ(grid.rows, 16);
}

TEST(MapGeometry, CountsRoundHalvesAwayFromZero) {
  GridGeometryInput input = defaults(100, 50);
  input.typedScale = 80;  // width 1.25: 12.5 columns; 50 x 8 / 80 = 5 rows
  GridGeometry grid = computeGridGeometry(input);
  EXPECT_EQ(grid.columns, 13);
  EXPECT_EQ(grid.rows, 5);
  input.typedScale = -80;  // a negative scale is taken as typed
  grid = computeGridGeometry(input);
  // -12.5 must become -13; rounding halves upward would give -12 and still pass the positive case
  // above.
  EXPECT_EQ(grid.columns, -13);
  EXPECT_EQ(grid.rows, -5);
}

TEST(MapGeometry, ZeroCountsRaiseNoError) {
  // All points on one Y: no rows; a scale so large that no column is left.
  EXPECT_EQ(computeGridGeometry(defaults(100, 0)).rows, 0);
  GridGeometryInput input = defaults(100, 50);
  // Width 100 / 1e6 = 0.0001 gives 0.001 columns, which rounds to 0.
  input.typedScale = 1e6f;
  const GridGeometry grid = computeGridGeometry(input);
  EXPECT_EQ(grid.columns, 0);
  EXPECT_EQ(grid.xIncrement, -100.0f);  // divided by 0 - 1
}

TEST(MapGeometry, DivisionByZeroAndOverflowAreErrors) {
  struct Case {
    const char* what;
    GridGeometryInput input;
    int code;
  };
  GridGeometryInput zeroScale = defaults(100, 50);
  zeroScale.typedScale = 0;
  GridGeometryInput oneColumn = defaults(100, 50);
  oneColumn.typedScale = 1000;  // width .1 -> 1 column
  GridGeometryInput oneRow = defaults(100, 2);  // 2 x 8 / 16.67 -> 1 row
  GridGeometryInput tooManyColumns = defaults(100, 50);
  tooManyColumns.typedScale = 0.001f;  // 1,000,000 columns
  // 1e38 x 8 is past the largest single-precision value, about 3.4e38, although dividing by the
  // scale 1e38 / 6 would bring it back to 48 rows.
  GridGeometryInput hugeProduct = defaults(1e38f, 1e38f);
  const Case cases[] = {
      {"typed scale 0", zeroScale, error_code::kDivisionByZero},
      {"zero X range with the default scale", defaults(0, 50), error_code::kDivisionByZero},
      {"one column", oneColumn, error_code::kDivisionByZero},
      {"one row", oneRow, error_code::kDivisionByZero},
      {"columns beyond the integer range", tooManyColumns, error_code::kOverflow},
      {"rows beyond the real range", hugeProduct, error_code::kOverflow},
  };
  for (const Case& c : cases) EXPECT_EQ(errorCodeOf(c.input), c.code) << c.what;
}

TEST(MapGeometry, SkipAnswersBelow2Become1) {
  EXPECT_EQ(skipFactorFor(0), 1);
  EXPECT_EQ(skipFactorFor(-5), 1);
  EXPECT_EQ(skipFactorFor(1), 1);
  EXPECT_EQ(skipFactorFor(2), 2);
  EXPECT_EQ(skipFactorFor(60), 60);
}

}  // namespace
}  // namespace kartovan
