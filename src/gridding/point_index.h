// A bucket index of the control points for the radius search: a uniform
// grid of square cells over the points' extent, each cell holding its
// points in acceptance order. A query visits the cells a rectangle touches
// and gives every point in them: a superset of the points inside the
// rectangle, never missing one. What a node then uses is decided by the
// same single-precision tests as without the index, so the index changes
// the cost of a node, never its result.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fields/real.h"

namespace kartovan {

// Widens `bound` to |value|; a NaN makes the bound NaN, which no test passes.
inline void widenMagnitude(double& bound, Real value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (!(magnitude <= bound)) bound = magnitude;
}

class PointIndex {
 public:
  // Indexes the points (x[i], y[i]), i in acceptance order, with cells of
  // about `cellSize` map units, enlarged so that there are never more cells
  // than points. The spans must have equal sizes below 2^32.
  PointIndex(std::span<const Real> x, std::span<const Real> y, std::span<const Real> z, double cellSize);

  std::size_t size() const { return index_.size(); }
  // The largest magnitude of the points' X and Y, and of their Z (NaN when
  // one is NaN), found once for every user of the index.
  double largestCoordinate() const { return largestCoordinate_; }
  double largestZ() const { return largestZ_; }

  // Calls visit(position) for each point in the cells the rectangle
  // [xLow, xHigh] x [yLow, yHigh] touches; index(position), x(position),
  // y(position) and z(position) describe it. Within one cell the positions
  // come in acceptance order; across cells, row by row.
  template <class Visit>
  void forEachNear(double xLow, double xHigh, double yLow, double yHigh, Visit visit) const {
    forEachRangeNear(xLow, xHigh, yLow, yHigh, [&](std::size_t first, std::size_t last) {
      for (std::size_t position = first; position < last; ++position) visit(position);
    });
  }
  // The same positions as runs [first, last): one run for each row of
  // cells the rectangle touches.
  template <class VisitRange>
  void forEachRangeNear(double xLow, double xHigh, double yLow, double yHigh, VisitRange visit) const {
    if (!(xLow <= xHigh && yLow <= yHigh) || index_.empty()) return;
    const std::size_t column0 = column(xLow), column1 = column(xHigh);
    const std::size_t row0 = row(yLow), row1 = row(yHigh);
    for (std::size_t r = row0; r <= row1; ++r) {
      visit(cellStart_[r * columns_ + column0], cellStart_[r * columns_ + column1 + 1]);
    }
  }

  // Orders in which any `run` consecutive positions lie in a compact patch
  // of cells: the rows of cells taken in strips about as high as a patch
  // of `run` positions is wide, each strip column by column, every other
  // strip from the right, the positions of one cell in their order.
  // orderInPatches gives the indices k of the positions (x[k], y[k]) (equal
  // sizes below 2^32) in that order, taking them about as spread as the
  // points; forEachPositionInPatches calls visit(position) for the index's
  // own points in that order.
  std::vector<std::uint32_t> orderInPatches(std::span<const Real> x, std::span<const Real> y, std::size_t run) const;
  template <class Visit>
  void forEachPositionInPatches(std::size_t run, Visit visit) const {
    forEachCellInPatches(size(), run, [&](std::size_t cell) {
      for (std::size_t position = cellStart_[cell]; position < cellStart_[cell + 1]; ++position) visit(position);
    });
  }

  std::uint32_t index(std::size_t position) const { return index_[position]; }
  Real x(std::size_t position) const { return x_[position]; }
  Real y(std::size_t position) const { return y_[position]; }
  Real z(std::size_t position) const { return z_[position]; }

 private:
  // The cell column and row of a coordinate; the same monotonic function
  // places the points and the rectangles' corners, so a point inside a
  // rectangle lies in a cell the rectangle touches.
  std::size_t column(double value) const { return cellOf((value - xOrigin_) * inverseCellSize_, columns_); }
  std::size_t row(double value) const { return cellOf((value - yOrigin_) * inverseCellSize_, rows_); }
  // Calls visit(cell) for each cell (row-major number) in the order of the
  // patches for `positions` positions.
  template <class Visit>
  void forEachCellInPatches(std::size_t positions, std::size_t run, Visit visit) const {
    // Strips `high` rows high, so that `run` positions fill about a square of
    // high x high cells.
    const double perCell = static_cast<double>(positions) / static_cast<double>(columns_ * rows_);
    const double side = std::round(std::sqrt(static_cast<double>(run) / std::max(perCell, 1e-9)));
    const auto high = static_cast<std::size_t>(std::clamp(side, 1.0, static_cast<double>(rows_)));
    for (std::size_t first = 0, strip = 0; first < rows_; first += high, ++strip) {
      const std::size_t last = std::min(rows_, first + high);
      for (std::size_t step = 0; step < columns_; ++step) {
        const std::size_t across = strip % 2 == 0 ? step : columns_ - 1 - step;
        for (std::size_t up = first; up < last; ++up) visit(up * columns_ + across);
      }
    }
  }
  static std::size_t cellOf(double scaled, std::size_t cells) {
    if (!(scaled >= 1)) return 0;  // NaN, below the origin, or in the first cell
    if (!(scaled < static_cast<double>(cells))) return cells - 1;
    return static_cast<std::size_t>(scaled);
  }

  double largestCoordinate_ = 0, largestZ_ = 0;
  double xOrigin_ = 0, yOrigin_ = 0, inverseCellSize_ = 1;
  std::size_t columns_ = 1, rows_ = 1;
  std::vector<std::size_t> cellStart_;  // row-major cells; a cell's points are [start, next start)
  std::vector<std::uint32_t> index_;
  std::vector<Real> x_, y_, z_;
};

// True when the index can serve a search radius whose square is
// `squaredRadius` exactly: the square is finite and in the normal range,
// where the squares that decide which points are near round with a
// relative error that searchHalfSide's margin covers.
bool pointIndexServes(Real squaredRadius);

// The search rectangle's half side for a squared radius: the radius widened
// past every rounding of the single-precision distance tests, so no point
// those tests would keep lies outside it.
double searchHalfSide(Real squaredRadius);

}  // namespace kartovan
