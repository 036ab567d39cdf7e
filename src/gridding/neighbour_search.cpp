#include "gridding/neighbour_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "fields/checked_real.h"

namespace kartovan {

int sectorOf(Real offsetX, Real offsetY, int sectors) {
  // The quadrant, and the offset turned back by its multiple of 90 degrees
  // (exact: only signs change), so (along, across) lies in [0, 90).
  int quadrant = 0;
  Real along = offsetX, across = offsetY;
  if (offsetX > 0 && offsetY >= 0) {
    quadrant = 0;
  } else if (offsetX <= 0 && offsetY > 0) {
    quadrant = 1, along = offsetY, across = -offsetX;
  } else if (offsetX < 0 && offsetY <= 0) {
    quadrant = 2, along = -offsetX, across = -offsetY;
  } else if (offsetX >= 0 && offsetY < 0) {
    quadrant = 3, along = -offsetY, across = offsetX;
  }
  if (sectors == 4 || along == 0) return quadrant;  // the node itself is in sector 0
  return 2 * quadrant + (across < along ? 0 : 1);
}

NeighbourSearch::NeighbourSearch(const InverseDistanceInput& points, const PointSearchOptions& options,
                                 const PointIndex* index)
    : points_(points), options_(options), index_(pointIndexServes(points.squaredSearchRadius) ? index : nullptr) {
  if (index != nullptr) {
    largestCoordinate_ = index->largestCoordinate();
    return;
  }
  for (std::size_t j = 0; j < points.x.size(); ++j) {
    widenMagnitude(largestCoordinate_, points.x[j]);
    widenMagnitude(largestCoordinate_, points.y[j]);
  }
}

// Calls each(j, squaredDistance, dx, dy) for every point j within the
// radius, from the index when every difference and square stays in range
// (8 B^2 below the range's end, B the largest coordinate), else over all
// points with the one-node loop's range check of every distance.
template <class Each>
void NeighbourSearch::forEachCandidate(Real nodeX, Real nodeY, Each each) const {
  const Real radius = points_.squaredSearchRadius;
  double bound = largestCoordinate_;
  widenMagnitude(bound, nodeX);
  widenMagnitude(bound, nodeY);
  if (index_ != nullptr && 8.01 * bound * bound < kRealOverflowMagnitude) {
    const double half = searchHalfSide(radius);
    index_->forEachNear(nodeX - half, nodeX + half, nodeY - half, nodeY + half, [&](std::size_t position) {
      const Real dx = nodeX - index_->x(position);
      const Real dy = nodeY - index_->y(position);
      const Real squaredDistance = dx * dx + dy * dy;
      if (!(squaredDistance > radius)) each(index_->index(position), squaredDistance, dx, dy);
    });
    return;
  }
  for (std::size_t j = 0; j < points_.x.size(); ++j) {
    const Real dx = nodeX - points_.x[j];
    const Real dy = nodeY - points_.y[j];
    const Real squaredDistance = withinRealRange(dx * dx + dy * dy);
    if (!(squaredDistance > radius)) each(static_cast<std::uint32_t>(j), squaredDistance, dx, dy);
  }
}

namespace {

// Up to this many nearest are kept as the points come.
constexpr std::size_t kKeptAsTheyCome = 64;

}  // namespace

bool NeighbourSearch::sectorsShort() const {
  if (options_.sectors == 0 || options_.minPerSector == 0) return false;
  std::array<std::size_t, 8> held{};
  for (const Near& point : near_) ++held[static_cast<std::size_t>(sectorOf(-point.dx, -point.dy, options_.sectors))];
  for (int s = 0; s < options_.sectors; ++s) {
    if (held[static_cast<std::size_t>(s)] < options_.minPerSector) return true;
  }
  return false;
}

void NeighbourSearch::find(Real nodeX, Real nodeY, std::optional<std::uint32_t> excluded, Neighbours& out) {
  out.coincident.reset();
  out.undefined = false;
  out.used.clear();
  near_.clear();
  const Real coincidence = points_.coincidenceDistanceSquared;
  // A few nearest are kept nearest first as they come, each later point
  // compared with the farthest kept; more are selected at the end.
  const std::size_t kept = options_.maxPoints;
  const bool keepAsTheyCome = kept != 0 && kept <= kKeptAsTheyCome;
  forEachCandidate(nodeX, nodeY, [&](std::uint32_t j, Real squaredDistance, Real dx, Real dy) {
    if (j == excluded) return;
    if (squaredDistance < coincidence && !(out.coincident && *out.coincident < j)) out.coincident = j;
    const Near point{std::uint64_t{std::bit_cast<std::uint32_t>(squaredDistance)} << 32 | j, dx, dy};
    if (!keepAsTheyCome) {
      near_.push_back(point);
      return;
    }
    if (near_.size() == kept) {
      if (!(point.key < near_.back().key)) return;
      near_.pop_back();
    }
    near_.push_back(point);
    std::size_t at = near_.size() - 1;
    for (; at > 0 && point.key < near_[at - 1].key; --at) near_[at] = near_[at - 1];
    near_[at] = point;
  });
  if (out.coincident) return;

  const auto byIndex = [](const Near& a, const Near& b) { return a.index() < b.index(); };
  if (options_.maxPoints != 0 && near_.size() > options_.maxPoints) {
    const auto nearer = [](const Near& a, const Near& b) { return a.key < b.key; };
    const auto kept = near_.begin() + static_cast<std::ptrdiff_t>(options_.maxPoints);
    std::nth_element(near_.begin(), kept - 1, near_.end(), nearer);
    near_.erase(kept, near_.end());
  }
  std::sort(near_.begin(), near_.end(), byIndex);
  out.undefined = near_.size() < options_.minPoints || sectorsShort();
  if (out.undefined) return;
  for (const Near& point : near_) out.used.push_back(point.index());
}

NodeRecord NeighbourSearch::estimate(Real nodeX, Real nodeY, std::optional<std::uint32_t> excluded) {
  find(nodeX, nodeY, excluded, found_);
  if (found_.coincident) return NodeRecord{points_.z[*found_.coincident], 1};
  if (found_.undefined || found_.used.empty()) return NodeRecord{kUndefinedNodeValue, 0};
  usedX_.clear();
  usedY_.clear();
  usedZ_.clear();
  for (const std::uint32_t j : found_.used) {
    usedX_.push_back(points_.x[j]);
    usedY_.push_back(points_.y[j]);
    usedZ_.push_back(points_.z[j]);
  }
  InverseDistanceInput used = points_;
  used.x = usedX_;
  used.y = usedY_;
  used.z = usedZ_;
  return estimateInverseDistance(used, nodeX, nodeY);
}

}  // namespace kartovan
