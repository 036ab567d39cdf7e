/*
 * Sorts points into a uniform grid of cells so that a search reads only the cells near a node. The
 * constructor chooses the cell size, then stores the points cell by cell, with cellStart_ marking
 * where each cell's run begins. The same grid can also order a set of positions patch by patch,
 * and two helpers say when a radius suits the index and how wide a square to read.
 */
#include "gridding/point_index.h"

#include <algorithm>
#include <limits>

namespace kartovan {

PointIndex::PointIndex(std::span<const Real> x, std::span<const Real> y, std::span<const Real> z, double cellSize) {
  const std::size_t n = x.size();
  for (std::size_t i = 0; i < n; ++i) {
    widenMagnitude(largestCoordinate_, x[i]);
    widenMagnitude(largestCoordinate_, y[i]);
    widenMagnitude(largestZ_, z[i]);
  }
  // Two zeros are the start and end of one empty cell; returning here also avoids reading x[0].
  if (n == 0) {
    cellStart_.assign(2, 0);
    return;
  }
  double xMin = x[0], xMax = x[0], yMin = y[0], yMax = y[0];
  for (std::size_t i = 1; i < n; ++i) {
    xMin = std::min<double>(xMin, x[i]);
    xMax = std::max<double>(xMax, x[i]);
    yMin = std::min<double>(yMin, y[i]);
    yMax = std::max<double>(yMax, y[i]);
  }
  const double width = xMax - xMin, height = yMax - yMin;
  // No more cells than points: memory grows with the points alone.
  const double fewest = std::sqrt(width * height / static_cast<double>(n));
  double size = std::max(cellSize, fewest);
  // Reached when the size is 0, as for points on one line with cellSize 0, or is NaN or infinite.
  // The 1.0 covers points that all coincide.
  if (!(size > 0) || !std::isfinite(size)) size = std::max({width, height, 1.0});
  const auto cellsAlong = [&](double extent) {
    // The extra cell takes the far edge: extent 10 with size 5 gives 3 cells, and offset 10 falls
    // in the third. Clamping before the cast keeps it in range.
    const double cells = std::floor(extent / size) + 1;
    return static_cast<std::size_t>(std::clamp(cells, 1.0, static_cast<double>(n)));
  };
  xOrigin_ = xMin;
  yOrigin_ = yMin;
  inverseCellSize_ = 1 / size;
  columns_ = cellsAlong(width);
  // Bounds the product by n + columns_, even where both directions round up.
  rows_ = std::max<std::size_t>(1, std::min(cellsAlong(height), n / columns_ + 1));

  // A counting sort by cell, taking the points in acceptance order, keeps
  // that order within each cell.
  std::vector<std::uint32_t> cellOfPoint(n);
  cellStart_.assign(columns_ * rows_ + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    cellOfPoint[i] = static_cast<std::uint32_t>(row(y[i]) * columns_ + column(x[i]));
    ++cellStart_[cellOfPoint[i] + 1];
  }
  // Counts were stored one place late, so the running sum gives starts: counts 2, 0, 3 become 0,
  // 2, 2, 5, and the third cell holds positions 2 to 4.
  for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  // Filling advances a copy, as cellStart_ must keep the starts for later searches.
  std::vector<std::size_t> next(cellStart_.begin(), cellStart_.end() - 1);
  index_.resize(n);
  x_.resize(n);
  y_.resize(n);
  z_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t position = next[cellOfPoint[i]]++;
    index_[position] = static_cast<std::uint32_t>(i);
    x_[position] = x[i];
    y_[position] = y[i];
    z_[position] = z[i];
  }
}

std::vector<std::uint32_t> PointIndex::orderInPatches(std::span<const Real> x, std::span<const Real> y,
                                                      std::size_t run) const {
  const std::size_t n = x.size();
  // A counting sort of the positions by the place of their cell.
  std::vector<std::uint32_t> placeOfCell(columns_ * rows_);
  std::uint32_t place = 0;
  // Cells are numbered in the order they are visited, and that number is the sort key below.
  forEachCellInPatches(n, run, [&](std::size_t cell) { placeOfCell[cell] = place++; });
  std::vector<std::uint32_t> placeOf(n);
  std::vector<std::size_t> start(placeOfCell.size() + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    placeOf[k] = placeOfCell[row(y[k]) * columns_ + column(x[k])];
    ++start[placeOf[k] + 1];
  }
  for (std::size_t p = 1; p < start.size(); ++p) start[p] += start[p - 1];
  std::vector<std::uint32_t> order(n);
  // Going through k in rising order keeps positions of one cell in their given order.
  for (std::size_t k = 0; k < n; ++k) order[start[placeOf[k]]++] = static_cast<std::uint32_t>(k);
  return order;
}

bool pointIndexServes(Real squaredRadius) {
  // Below the smallest normal value rounding errors are no longer relative, which searchHalfSide()
  // depends on. Zero, negatives, NaN and infinity all fail too.
  return squaredRadius >= std::numeric_limits<Real>::min() && squaredRadius <= std::numeric_limits<Real>::max();
}

double searchHalfSide(Real squaredRadius) {
  // A point farther than this along an axis has a rounded difference and
  // square (relative errors 2^-24 each) beyond the squared radius.
  return std::sqrt(static_cast<double>(squaredRadius)) * (1 + 1e-5);
}

}  // namespace kartovan
