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

namespace {

std::uint64_t keyOf(Real squaredDistance, std::uint32_t index) {
  return std::uint64_t{std::bit_cast<std::uint32_t>(squaredDistance)} << 32 | index;
}

}  // namespace

// From the index when every difference and square stays in range (8 B^2
// below the range's end, B the largest coordinate), each run of positions
// written whole and kept up to the points within the radius, without a
// branch a point; else over all points with the one-node loop's range
// check of every distance.
bool NeighbourSearch::indexServes(Real nodeX, Real nodeY) const {
  if (index_ == nullptr) return false;
  double bound = largestCoordinate_;
  widenMagnitude(bound, nodeX);
  widenMagnitude(bound, nodeY);
  return 8.01 * bound * bound < kRealOverflowMagnitude;
}

// A coincident point lies within the coincidence distance along each
// axis, so the cells of that small square hold every one; most nodes of
// dense data have one and need look no farther.
std::optional<std::uint32_t> NeighbourSearch::firstCoincidentNear(Real nodeX, Real nodeY,
                                                                  std::optional<std::uint32_t> excluded) const {
  const Real radius = points_.squaredSearchRadius;
  const Real coincidence = points_.coincidenceDistanceSquared;
  const double half = searchHalfSide(coincidence);
  std::optional<std::uint32_t> first;
  index_->forEachNear(nodeX - half, nodeX + half, nodeY - half, nodeY + half, [&](std::size_t position) {
    const Real dx = nodeX - index_->x(position);
    const Real dy = nodeY - index_->y(position);
    const Real squaredDistance = dx * dx + dy * dy;
    const std::uint32_t j = index_->index(position);
    if (!(squaredDistance > radius) && squaredDistance < coincidence && j != excluded && !(first && *first < j)) {
      first = j;
    }
  });
  return first;
}

void NeighbourSearch::gatherWithinRadius(Real nodeX, Real nodeY) {
  near_.clear();
  const Real radius = points_.squaredSearchRadius;
  if (indexServes(nodeX, nodeY)) {
    const double half = searchHalfSide(radius);
    index_->forEachRangeNear(nodeX - half, nodeX + half, nodeY - half, nodeY + half,
                             [&](std::size_t first, std::size_t last) {
                               std::size_t kept = near_.size();
                               near_.resize(kept + (last - first));
                               std::uint64_t* const out = near_.data();
                               for (std::size_t position = first; position < last; ++position) {
                                 const Real dx = nodeX - index_->x(position);
                                 const Real dy = nodeY - index_->y(position);
                                 const Real squaredDistance = dx * dx + dy * dy;
                                 out[kept] = keyOf(squaredDistance, index_->index(position));
                                 kept += !(squaredDistance > radius) ? 1 : 0;
                               }
                               near_.resize(kept);
                             });
    return;
  }
  for (std::size_t j = 0; j < points_.x.size(); ++j) {
    const Real dx = nodeX - points_.x[j];
    const Real dy = nodeY - points_.y[j];
    const Real squaredDistance = withinRealRange(dx * dx + dy * dy);
    if (!(squaredDistance > radius)) near_.push_back(keyOf(squaredDistance, static_cast<std::uint32_t>(j)));
  }
}

// The offsets are the points' from the node: the negated differences the
// distance rounded (negation is exact).
bool NeighbourSearch::sectorsShort(Real nodeX, Real nodeY, const std::vector<std::uint32_t>& used) const {
  if (options_.sectors == 0 || options_.minPerSector == 0) return false;
  std::array<std::size_t, 8> held{};
  for (const std::uint32_t j : used) {
    const Real dx = nodeX - points_.x[j];
    const Real dy = nodeY - points_.y[j];
    ++held[static_cast<std::size_t>(sectorOf(-dx, -dy, options_.sectors))];
  }
  for (int s = 0; s < options_.sectors; ++s) {
    if (held[static_cast<std::size_t>(s)] < options_.minPerSector) return true;
  }
  return false;
}

void NeighbourSearch::find(Real nodeX, Real nodeY, std::optional<std::uint32_t> excluded, Neighbours& out) {
  out.coincident.reset();
  out.undefined = false;
  out.used.clear();
  if (pointIndexServes(points_.coincidenceDistanceSquared) && indexServes(nodeX, nodeY)) {
    out.coincident = firstCoincidentNear(nodeX, nodeY, excluded);
    if (out.coincident) return;
  }
  gatherWithinRadius(nodeX, nodeY);
  if (excluded) std::erase_if(near_, [&](std::uint64_t key) { return indexOf(key) == *excluded; });
  const Real coincidence = points_.coincidenceDistanceSquared;
  for (const std::uint64_t key : near_) {
    if (squaredDistanceOf(key) < coincidence && !(out.coincident && *out.coincident < indexOf(key))) {
      out.coincident = indexOf(key);
    }
  }
  if (out.coincident) return;

  if (options_.maxPoints != 0 && near_.size() > options_.maxPoints) {
    const auto kept = near_.begin() + static_cast<std::ptrdiff_t>(options_.maxPoints);
    std::nth_element(near_.begin(), kept - 1, near_.end());
    near_.erase(kept, near_.end());
  }
  for (const std::uint64_t key : near_) out.used.push_back(indexOf(key));
  std::sort(out.used.begin(), out.used.end());
  out.undefined = out.used.size() < options_.minPoints || sectorsShort(nodeX, nodeY, out.used);
  if (out.undefined) out.used.clear();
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
