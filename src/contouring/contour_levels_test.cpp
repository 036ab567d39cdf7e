#include "contouring/contour_levels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dialogue/program_error.h"

namespace kartovan {
namespace {

TEST(ContourLevels, IntervalLowestAndHighestForTheThreeZRanges) {
  struct Case {
    Real zMinimum, zMaximum, interval, lowest, highest;
  };
  const Case cases[] = {
      {-5, 35, 2, -6, 36},   // floor(-2.5) is -3
      {10, 90, 4, 8, 92},    // floor(2.5) is 2
      {-7, 13, 1, -7, 14},
  };
  for (const Case& c : cases) {
    const ContourLevels levels = contourLevels(c.zMinimum, c.zMaximum - c.zMinimum);
    EXPECT_EQ(levels.interval, c.interval) << c.zMinimum;
    EXPECT_EQ(levels.lowest, c.lowest) << c.zMinimum;
    EXPECT_EQ(levels.highest, c.highest) << c.zMinimum;
  }
}

TEST(ContourLevels, IntervalIsUsedAsComputedInSinglePrecision) {
  const ContourLevels levels = contourLevels(12.5f, 98.25f - 12.5f);
  EXPECT_EQ(levels.interval, (98.25f - 12.5f) / 20.0f);
  EXPECT_EQ(levels.lowest, std::floor(12.5f / levels.interval) * levels.interval);
  EXPECT_EQ(levels.highest, levels.lowest + 21.0f * levels.interval);
}

TEST(ContourLevels, ZeroZRangeIsDivisionByZero) {
  try {
    contourLevels(4, 0);
    FAIL() << "no error";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), error_code::kDivisionByZero);
  }
}

TEST(SymbolPosition, ClassesFromTheLowestContourValue) {
  const ContourLevels levels = contourLevels(-7, 20);  // interval 1, lowest -7
  struct Case {
    Real value;
    Integer count;
    int position;
    char symbol;
  };
  const Case cases[] = {
      {-7, 1, 2, 'E'},      // class 0
      {-6.5f, 3, 2, 'E'},
      {-6, 1, 3, ' '},
      {6, 1, 15, ' '},      // class 13
      {13, 1, 22, '5'},     // class 20
      {14, 1, 23, ' '},     // the highest contour value: class 21
      {-7.5f, 1, 2, 'E'},   // trunc, not floor, just below the lowest value
      {5, 0, 1, '*'},       // a node count of 0 is undefined whatever its value
      {1e32f, 0, 1, '*'},
  };
  for (const Case& c : cases) {
    const int position = symbolPosition(c.value, c.count, levels);
    EXPECT_EQ(position, c.position) << c.value;
    EXPECT_EQ(symbolAt(position), c.symbol) << c.value;
  }
}

// Hand-made grid-save files can hold values outside the header's Z range:
// below the lowest contour value they draw as the lowest class, at or above
// the highest as the blank top class, never past the symbol string.
TEST(SymbolPosition, ValuesOutsideTheZRangeStayWithinTheSymbolString) {
  const ContourLevels levels = contourLevels(-7, 20);
  struct Case {
    Real value;
    int position;
  };
  const Case cases[] = {{-8.5f, 2}, {-1000, 2}, {-1e30f, 2}, {14.5f, 23}, {15, 23}, {500, 23}, {1e32f, 23}};
  for (const Case& c : cases) EXPECT_EQ(symbolPosition(c.value, 1, levels), c.position) << c.value;
}

TEST(SymbolPosition, DifferenceBeyondTheRealRangeIsOverflow) {
  const ContourLevels levels{1, -1.6e38f, 0};
  try {
    symbolPosition(1.6e38f, 1, levels);
    FAIL() << "no error";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), error_code::kOverflow);
  }
}

TEST(SymbolString, AlternatesFilledAndBlankClasses) {
  EXPECT_EQ(kSymbolString.size(), 23u);
  EXPECT_EQ(symbolAt(1), '*');
  EXPECT_EQ(symbolAt(2), 'E');
  EXPECT_EQ(symbolAt(12), '$');
  EXPECT_EQ(symbolAt(22), '5');
  EXPECT_EQ(symbolAt(23), ' ');
}

}  // namespace
}  // namespace kartovan
