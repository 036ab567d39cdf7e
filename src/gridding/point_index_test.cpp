#include "gridding/point_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kartovan {
namespace {

// A 40 x 40 lattice of unit spacing in shuffled acceptance order, indexed
// in cells of 2 x 2 points: every run of 32 consecutive positions of a
// patch order stays within a few cells each way, also where a strip ends,
// and the order of the index's own points is that of the same positions
// given from outside.
TEST(PointIndex, PatchOrdersKeepRunsOfPositionsTogether) {
  std::vector<Real> x, y, z;
  for (int row = 0; row < 40; ++row) {
    for (int column = 0; column < 40; ++column) {
      x.push_back(static_cast<Real>(column));
      y.push_back(static_cast<Real>(row));
      z.push_back(0);
    }
  }
  std::vector<std::size_t> shuffled(x.size());
  for (std::size_t k = 0; k < shuffled.size(); ++k) shuffled[k] = k;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  std::vector<Real> sx, sy;
  for (std::size_t k : shuffled) {
    sx.push_back(x[k]);
    sy.push_back(y[k]);
  }
  const PointIndex index(sx, sy, z, 2);
  constexpr std::size_t kRun = 32;

  const std::vector<std::uint32_t> order = index.orderInPatches(sx, sy, kRun);
  std::vector<std::uint32_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t k = 0; k < sorted.size(); ++k) ASSERT_EQ(sorted[k], k);

  for (std::size_t first = 0; first < order.size(); first += kRun) {
    const auto [left, right] = std::minmax_element(order.begin() + static_cast<std::ptrdiff_t>(first),
                                                   order.begin() + static_cast<std::ptrdiff_t>(first + kRun),
                                                   [&](std::uint32_t a, std::uint32_t b) { return sx[a] < sx[b]; });
    const auto [bottom, top] = std::minmax_element(order.begin() + static_cast<std::ptrdiff_t>(first),
                                                   order.begin() + static_cast<std::ptrdiff_t>(first + kRun),
                                                   [&](std::uint32_t a, std::uint32_t b) { return sy[a] < sy[b]; });
    // Strips of 3 cells: 8 cells of 4 points span 3 columns of them, or 2
    // strips where one ends.
    EXPECT_LE(sx[*right] - sx[*left], 7.0f) << "run at " << first;
    EXPECT_LE(sy[*top] - sy[*bottom], 11.0f) << "run at " << first;
  }

  std::vector<std::uint32_t> ownOrder;
  index.forEachPositionInPatches(kRun, [&](std::size_t position) { ownOrder.push_back(index.index(position)); });
  EXPECT_EQ(ownOrder, order);
}

}  // namespace
}  // namespace kartovan
