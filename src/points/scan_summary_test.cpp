#include "points/scan_summary.h"

#include <gtest/gtest.h>

#include <vector>

#include "fields/program_error.h"

namespace kartovan {
namespace {

struct Extent {
  Real minimum, maximum, range;
  bool operator==(const Extent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Extent& e) {
  return out << "{" << e.minimum << ", " << e.maximum << ", " << e.range << "}";
}

// Scans points whose X, Y and Z are the given values, Y and Z negated and
// doubled so that each axis is checked on its own.
void fill(ProgramState& state, const std::vector<Real>& values) {
  state.acceptedCount = static_cast<Integer>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    state.x[i + 1] = values[i];
    state.y[i + 1] = -values[i];
    state.z[i + 1] = 2 * values[i];
  }
}

TEST(DataExtent, SmallestAndLargestOfEachAxis) {
  struct Case {
    std::vector<Real> values;
    Extent x, y, z;
  };
  const std::vector<Case> cases = {
      {{10, 5, 3}, {3, 10, 7}, {-10, -3, 7}, {6, 20, 14}},  // falling: the first point is the maximum
      {{4}, {4, 4, 0}, {-4, -4, 0}, {8, 8, 0}},              // one point: every range 0
      {{-7, 2, -1.5f}, {-7, 2, 9}, {-2, 7, 9}, {-14, 4, 18}},
  };
  for (const Case& c : cases) {
    ProgramState state;
    fill(state, c.values);
    scanDataExtent(state);
    EXPECT_EQ((Extent{state.xMinimum, state.xMaximum, state.xRange}), c.x);
    EXPECT_EQ((Extent{state.yMinimum, state.yMaximum, state.yRange}), c.y);
    EXPECT_EQ((Extent{state.zMinimum, state.zMaximum, state.zRange}), c.z);
  }
}

TEST(DataExtent, NoAcceptedPointLeavesTheStartingValues) {
  ProgramState state;
  state.x[1] = 5;  // beyond the accepted count: not scanned
  state.acceptedCount = 0;
  scanDataExtent(state);
  EXPECT_EQ(state.xMinimum, 1e32f);
  EXPECT_EQ(state.xMaximum, -1e32f);
  EXPECT_EQ(state.xRange, -2e32f);
  EXPECT_EQ(state.zMinimum, 1e32f);
  EXPECT_EQ(state.zRange, -2e32f);
}

TEST(DataExtent, ARangeBeyondTheRealRangeIsAnOverflow) {
  ProgramState state;
  fill(state, {-1.5e38f, 1.5e38f});
  try {
    scanDataExtent(state);
    FAIL() << "no overflow";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), error_code::kOverflow);
  }
}

}  // namespace
}  // namespace kartovan
