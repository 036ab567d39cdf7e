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
  if (!(size > 0) || !std::isfinite(size)) size = std::max({width, height, 1.0});
  const auto cellsAlong = [&](double extent) {
    const double cells = std::floor(extent / size) + 1;
    return static_cast<std::size_t>(std::clamp(cells, 1.0, static_cast<double>(n)));
  };
  xOrigin_ = xMin;
  yOrigin_ = yMin;
  inverseCellSize_ = 1 / size;
  columns_ = cellsAlong(width);
  rows_ = std::max<std::size_t>(1, std::min(cellsAlong(height), n / columns_ + 1));

  // A counting sort by cell, taking the points in acceptance order, keeps
  // that order within each cell.
  std::vector<std::uint32_t> cellOfPoint(n);
  cellStart_.assign(columns_ * rows_ + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    cellOfPoint[i] = static_cast<std::uint32_t>(row(y[i]) * columns_ + column(x[i]));
    ++cellStart_[cellOfPoint[i] + 1];
  }
  for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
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

template <class Visit>
void PointIndex::forEachCellInPatches(std::size_t positions, std::size_t run, Visit visit) const {
  // Strips `high` rows high, so that `run` positions fill about a square of
  // high x high cells.
  const double perCell = static_cast<double>(positions) / static_cast<double>(columns_ * rows_);
  const double side = std::round(std::sqrt(static_cast<double>(run) / std::max(perCell, 1e-9)));
  const auto high = static_cast<std::size_t>(std::clamp(side, 1.0, static_cast<double>(rows_)));
  for (std::size_t first = 0, strip = 0; first < rows_; first += high, ++strip) {
    const std::size_t last = std::min(rows_, first + high);
    for (std::size_t step = 0; step < columns_; ++step) {
      const std::size_t column = strip % 2 == 0 ? step : columns_ - 1 - step;
      for (std::size_t row = first; row < last; ++row) visit(row * columns_ + column);
    }
  }
}

std::vector<std::size_t> PointIndex::orderInPatches(std::span<const Real> x, std::span<const Real> y,
                                                    std::size_t run) const {
  const std::size_t n = x.size();
  // A counting sort of the positions by the place of their cell.
  std::vector<std::uint32_t> placeOfCell(columns_ * rows_);
  std::uint32_t place = 0;
  forEachCellInPatches(n, run, [&](std::size_t cell) { placeOfCell[cell] = place++; });
  std::vector<std::uint32_t> placeOf(n);
  std::vector<std::size_t> start(placeOfCell.size() + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    placeOf[k] = placeOfCell[row(y[k]) * columns_ + column(x[k])];
    ++start[placeOf[k] + 1];
  }
  for (std::size_t p = 1; p < start.size(); ++p) start[p] += start[p - 1];
  std::vector<std::size_t> order(n);
  for (std::size_t k = 0; k < n; ++k) order[start[placeOf[k]]++] = k;
  return order;
}

std::vector<std::size_t> PointIndex::positionsInPatches(std::size_t run) const {
  std::vector<std::size_t> positions(size());
  std::size_t next = 0;
  forEachCellInPatches(size(), run, [&](std::size_t cell) {
    for (std::size_t position = cellStart_[cell]; position < cellStart_[cell + 1]; ++position) {
      positions[next++] = position;
    }
  });
  return positions;
}

bool pointIndexServes(Real squaredRadius) {
  return squaredRadius >= std::numeric_limits<Real>::min() && squaredRadius <= std::numeric_limits<Real>::max();
}

double searchHalfSide(Real squaredRadius) {
  // A point farther than this along an axis has a rounded difference and
  // square (relative errors 2^-24 each) beyond the squared radius.
  return std::sqrt(static_cast<double>(squaredRadius)) * (1 + 1e-5);
}

}  // namespace kartovan
