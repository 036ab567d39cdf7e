#include "contouring/contour_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "fields/program_error.h"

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

// The position positionOfOffset gives, or the error it raises as -code.
int dividedPosition(Real offset, Real interval) {
  try {
    return positionOfOffset(offset, interval);
  } catch (const ProgramError& error) {
    return -error.code();
  }
}

int comparedPosition(const SymbolPositions& positions, Real offset) {
  try {
    return positions.ofOffset(offset);
  } catch (const ProgramError& error) {
    return -error.code();
  }
}

TEST(SymbolPositions, AgreeWithTheDivisionAtEveryClassBoundaryAndBeyond) {
  std::mt19937 random(20261222);
  const Real intervals[] = {1,       2,       0.1f,   1.0f / 3,       4.35f,  1e-3f, 7e5f,
                            3.3e-38f, 1e-44f, 2e36f,  1e37f,          0x1p-126f, 0.7f, 123456.7f};
  for (const Real interval : intervals) {
    const SymbolPositions positions(ContourLevels{interval, 0, 0});
    const auto expectSame = [&](Real offset) {
      ASSERT_EQ(comparedPosition(positions, offset), dividedPosition(offset, interval))
          << std::hexfloat << "offset " << offset << " interval " << interval;
    };
    // Around each class's bound, a few floats either side, and far out.
    for (int k = -45; k <= 45; ++k) {
      Real below = static_cast<Real>(k) * interval;
      Real above = below;
      for (int step = 0; step < 6; ++step) {
        expectSame(below);
        expectSame(above);
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
      }
    }
    std::uniform_real_distribution<float> classes(-50, 50);
    for (int i = 0; i < 20000; ++i) expectSame(classes(random) * interval);
    for (const Real far : {1e30f, -1e30f, 3e38f, -3e38f, 0.0f, -0.0f, NAN, INFINITY, -INFINITY}) expectSame(far);
  }
  // Node values through the levels' lowest value.
  const ContourLevels levels = contourLevels(12.5f, 98.25f - 12.5f);
  const SymbolPositions positions(levels);
  for (const Real value : {-8.5f, 12.5f, 14.5f, 50.0f, 98.25f, 1e32f, -1e30f}) {
    EXPECT_EQ(positions.ofValue(value, 1), symbolPosition(value, 1, levels)) << value;
    EXPECT_EQ(positions.ofValue(value, 0), kUndefinedPosition) << value;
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
