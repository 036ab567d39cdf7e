/*
 * Sorts points into square blocks and deals whole blocks to folds. Both public functions number
 * blocks through the same helper, so the count a caller checks first is the count that gets dealt.
 * Nothing is kept between calls.
 */
#include "tools/validation_folds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>

namespace kartovan::tools {

namespace {

// The block of every point, numbered in the order of its first point.
std::vector<std::size_t> blockOfEachPoint(std::span<const Real> x, std::span<const Real> y,
                                          std::optional<double> blockSide, std::size_t& blocks) {
  std::vector<std::size_t> block(x.size());
  if (!blockSide) {
    for (std::size_t i = 0; i < x.size(); ++i) block[i] = i;
    blocks = x.size();
    return block;
  }
  // The lowest coordinates are the origin, so cell numbers start at 0: left -30, side 10 and x -12
  // give floor(1.8) = 1. Empty input has no minimum to dereference.
  const double left = x.empty() ? 0 : *std::min_element(x.begin(), x.end());
  const double bottom = y.empty() ? 0 : *std::min_element(y.begin(), y.end());
  std::map<std::pair<double, double>, std::size_t> numbers;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const std::pair<double, double> cell{std::floor((x[i] - left) / *blockSide),
                                         std::floor((y[i] - bottom) / *blockSide)};
    // A new cell takes the map's size before insertion as its number; a known cell keeps its old
    // one.
    block[i] = numbers.emplace(cell, numbers.size()).first->second;
  }
  blocks = numbers.size();
  return block;
}

}  // namespace

std::size_t blocksHoldingPoints(std::span<const Real> x, std::span<const Real> y, std::optional<double> blockSide) {
  std::size_t blocks = 0;
  blockOfEachPoint(x, y, blockSide, blocks);
  return blocks;
}

std::vector<int> foldsOf(std::span<const Real> x, std::span<const Real> y, int folds,
                         std::optional<double> blockSide, std::uint32_t seed) {
  std::size_t blocks = 0;
  const std::vector<std::size_t> block = blockOfEachPoint(x, y, blockSide, blocks);
  std::vector<std::size_t> order(blocks);
  for (std::size_t b = 0; b < blocks; ++b) order[b] = b;
  std::mt19937 generator(seed);
  for (std::size_t i = blocks; i-- > 1;) {
    // Held in 64 bits so the product cannot overflow. With i = 4 and u = 2^31, j is floor(2.5) =
    // 2; j cannot exceed i.
    const std::uint64_t u = generator();
    const auto j = static_cast<std::size_t>((u * (i + 1)) >> 32);
    std::swap(order[i], order[j]);
  }
  std::vector<int> foldOfBlock(blocks);
  for (std::size_t position = 0; position < blocks; ++position) {
    // Needs folds of at least 1. Seven blocks in three folds are dealt 3, 2 and 2.
    foldOfBlock[order[position]] = static_cast<int>(position % static_cast<std::size_t>(folds));
  }
  std::vector<int> fold(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) fold[i] = foldOfBlock[block[i]];
  return fold;
}

}  // namespace kartovan::tools
