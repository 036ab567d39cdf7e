/*
 * Thins the accepted control points in place, by merging those that share a grid square or by
 * cutting the list short. The merge numbers the squares through a hash map, groups point positions
 * by square with a counting sort, then reduces each axis into new arrays that replace the old.
 * Both ways end in setCounts, which keeps the true count and its capped copy in step. Point
 * positions start at 1, block numbers at 0.
 */
#include "points/block_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace kartovan {

namespace {

constexpr std::size_t kCountRange = 32767;

void setCounts(ProgramState& state, std::size_t accepted) {
  state.pointsAccepted = accepted;
  state.acceptedCount = static_cast<Integer>(std::min(accepted, kCountRange));
}

double median(std::vector<double>& values) {
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
  const double upper = values[middle];
  if (values.size() % 2 != 0) return upper;
  // nth_element has put nothing above `upper` in front of it, so the largest there is the lower
  // middle: 7, 1, 5, 3 give 5 and 3, hence 4.
  const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
  return (lower + upper) / 2;
}

}  // namespace

void reduceToBlocks(ProgramState& state, BlockStatistic statistic, double size,
                    const std::function<void(double)>& progress) {
  const std::size_t n = acceptedPointCount(state);
  if (n == 0) return;
  // Numbering the blocks is half the work, reducing them the other half.
  constexpr std::size_t kProgressEvery = 65536;
  const auto tell = [&](std::size_t done, std::size_t of, double from) {
    if (progress && done % kProgressEvery == 0) progress(from + 0.5 * static_cast<double>(done) / static_cast<double>(of));
  };
  double xMin = state.x[1], yMin = state.y[1];
  for (std::size_t p = 2; p <= n; ++p) {
    xMin = std::min<double>(xMin, state.x[p]);
    yMin = std::min<double>(yMin, state.y[p]);
  }
  // Each point's block, numbered in the order of the blocks' first points.
  std::unordered_map<std::uint64_t, std::uint32_t> blockOfKey;
  std::vector<std::uint32_t> blockOf(n);
  for (std::size_t p = 1; p <= n; ++p) {
    // Offsets from the minimum are never negative, which the unsigned cast needs.
    const auto column = static_cast<std::uint64_t>(std::floor((state.x[p] - xMin) / size));
    const auto row = static_cast<std::uint64_t>(std::floor((state.y[p] - yMin) / size));
    const std::uint64_t key = (row << 32) ^ column;
    // Only a new key is inserted, numbered by the map's size before it; a known block keeps its
    // number.
    blockOf[p - 1] = blockOfKey.try_emplace(key, static_cast<std::uint32_t>(blockOfKey.size())).first->second;
    tell(p, n, 0);
  }
  const std::size_t blocks = blockOfKey.size();
  std::vector<std::size_t> start(blocks + 1, 0);
  // Counting one slot late lets the running sum yield offsets: blocks 0, 1, 0 give starts 0, 2, 3
  // and members 1, 3, 2.
  for (const std::uint32_t b : blockOf) ++start[b + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<std::size_t> members(n), next(start.begin(), start.end() - 1);
  for (std::size_t p = 0; p < n; ++p) members[next[blockOf[p]]++] = p + 1;

  std::vector<double> values;
  const auto reduce = [&](const std::vector<Real>& axis, std::size_t b) {
    values.clear();
    for (std::size_t m = start[b]; m < start[b + 1]; ++m) values.push_back(axis[members[m]]);
    if (statistic == BlockStatistic::kMedian) return static_cast<Real>(median(values));
    return static_cast<Real>(std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size()));
  };
  std::vector<Real> x(blocks + 1), y(blocks + 1), z(blocks + 1);
  for (std::size_t b = 0; b < blocks; ++b) {
    x[b + 1] = reduce(state.x, b);
    y[b + 1] = reduce(state.y, b);
    z[b + 1] = reduce(state.z, b);
    tell(b + 1, blocks, 0.5);
  }
  // Few blocks still leave arrays that reach position kMaxControlPoints.
  for (std::vector<Real>* axis : {&x, &y, &z}) axis->resize(std::max<std::size_t>(axis->size(), kMaxControlPoints + 1));
  state.x = std::move(x);
  state.y = std::move(y);
  state.z = std::move(z);
  setCounts(state, blocks);
  if (progress) progress(1);
}

bool keepFirstPoints(ProgramState& state, std::size_t limit) {
  // Only the counts shrink; the dropped points' values stay in the arrays.
  if (limit == 0 || acceptedPointCount(state) <= limit) return false;
  setCounts(state, limit);
  return true;
}

}  // namespace kartovan
