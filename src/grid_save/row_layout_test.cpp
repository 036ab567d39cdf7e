/*
 * Checks the row layout's node arithmetic against a table of column counts and skip factors, then
 * its range-checked stepping of X and Y. Each test sets just the fields its calls read and leaves
 * the others at their defaults.
 */
#include "grid_save/row_layout.h"

#include <gtest/gtest.h>

#include "fields/program_error.h"

namespace kartovan {
namespace {

TEST(RowLayout, SteppedNodesAndTheFinalNodeOnTheLastColumn) {
  struct Case {
    Integer columns, skip;
    long stepped;
    bool final;
  };
  // Traced for 486 by 4: 485 / 4 + 1 in whole numbers is 122 stepped nodes, the last on column 1 +
  // 121 * 4 = 485, which falls short of 486.
  const Case cases[] = {
      {60, 1, 60, false},
      {61, 2, 31, false},  // columns 1, 3, ... 61
      {62, 2, 31, true},   // ... 61 and the final node on 62
      {486, 4, 122, true},
      {150, 70, 3, true},  // 1, 71, 141 and 150
      {1, 5, 1, false},
      {0, 1, 0, false},
      {0, 2, 0, true},  // no stepped column: the writer's test 1 - s < N still places one
      {-3, 2, 0, false},
      {10, 0, 10, false},  // a skip factor below 1 steps as 1
  };
  for (const Case& c : cases) {
    RowLayout layout;
    layout.columns = c.columns;
    layout.skipFactor = c.skip;
    EXPECT_EQ(layout.steppedNodes(), c.stepped) << c.columns << "/" << c.skip;
    EXPECT_EQ(layout.hasFinalNode(), c.final) << c.columns << "/" << c.skip;
    EXPECT_EQ(layout.nodesPerRow(), c.stepped + (c.final ? 1 : 0)) << c.columns << "/" << c.skip;
  }
}

TEST(RowLayout, StepsLeavingTheRealRangeAreOverflow) {
  RowLayout layout;
  layout.columnStep = 1e38f;
  layout.yIncrement = 0.5f;
  EXPECT_EQ(layout.nextX(1e37f), 1e37f + 1e38f);
  EXPECT_EQ(layout.nextY(2.0f), 1.5f);
  try {
    // The sum, 2e38, would still fit an IEEE single, so this holds the check to the narrower real
    // range.
    layout.nextX(1e38f);
    FAIL() << "no overflow";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), error_code::kOverflow);
  }
}

}  // namespace
}  // namespace kartovan
