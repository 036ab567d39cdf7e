#include "gridding/idw_row_estimator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "fields/program_error.h"

namespace kartovan {

namespace {

constexpr double kRealLimit = kRealOverflowMagnitude;

std::size_t paddedSize(std::size_t nodes) {
  return (nodes + kLaneBlockMultiple - 1) / kLaneBlockMultiple * kLaneBlockMultiple;
}

}  // namespace

namespace {

// The loop of one node adds terms 1/w >= 0, so its weight sum W only
// grows and passes every term and every partial sum. With u = 2^-24 and n
// points, each term Z/w is at most |Z| (1/w) (1 + u) / (1 - u), and each
// partial weighted sum at most the sum of the terms' magnitudes times
// (1 + u)^n, so every partial weighted sum stays below max|Z| x W x g and
// the final quotient below max|Z| x g, with g the growth below. A weight
// sum below 2^127 / (g max(1, max|Z|)) therefore leaves every step of that
// loop within the real range and its divisors nonzero (a zero w makes 1/w
// infinite). Any other node is recomputed by the loop itself.
Real safeWeightSumFor(std::size_t points, double largestZ) {
  const double u = 0x1p-24;
  const auto n = static_cast<double>(points);
  const double growth = std::pow(1 + u, n + 2) / std::pow(1 - u, n + 1) * 1.001;
  if (!(largestZ * growth < kRealLimit)) return 0;
  const double limit = kRealLimit / (growth * std::max(1.0, largestZ));
  return static_cast<Real>(limit * 0.999);  // rounding to float stays below the limit
}

}  // namespace

Real inverseDistanceSafeWeightSum(const InverseDistanceInput& input) {
  double largestZ = 0;
  for (Real z : input.z) widenMagnitude(largestZ, z);
  return safeWeightSumFor(input.x.size(), largestZ);
}

bool inverseDistanceCoordinatesFit(const InverseDistanceInput& input, std::span<const Real> x,
                                   std::span<const Real> y) {
  double bound = 0;
  for (std::span<const Real> coordinates : {input.x, input.y, x, y}) {
    for (Real c : coordinates) widenMagnitude(bound, c);
  }
  return 8.01 * bound * bound < kRealLimit;
}

InverseDistanceRowEstimator::InverseDistanceRowEstimator(const InverseDistanceInput& input, LaneKernel kernel,
                                                         const PointIndex* index, const PointSearchOptions& options)
    : input_(input),
      kernel_(laneKernelSupported(kernel) ? kernel : LaneKernel::kScalar),
      index_(pointIndexServes(input.squaredSearchRadius) ? index : nullptr) {
  if (options.any()) search_.emplace(input, options, index);
  double largestZ = 0;
  if (index != nullptr) {
    largestCoordinate_ = index->largestCoordinate();
    largestZ = index->largestZ();
  } else {
    for (std::size_t j = 0; j < input.x.size(); ++j) {
      widenMagnitude(largestCoordinate_, input.x[j]);
      widenMagnitude(largestCoordinate_, input.y[j]);
      widenMagnitude(largestZ, input.z[j]);
    }
  }
  safeWeightSum_ = safeWeightSumFor(input.x.size(), largestZ);
  while (numberBits_ < 32 && (std::uint64_t{1} << numberBits_) < input.x.size()) ++numberBits_;
}

std::size_t InverseDistanceRowEstimator::estimateNodeByNode(std::span<const Real> nodeX, Real nodeY,
                                                            std::span<NodeRecord> records) const {
  for (std::size_t i = 0; i < nodeX.size(); ++i) {
    try {
      records[i] = estimateInverseDistance(input_, nodeX[i], nodeY);
    } catch (const ProgramError&) {
      return i;
    }
  }
  return nodeX.size();
}

// The row's summary from that of all the points, taken once: their X and Z
// hold those of the row's points, and the largest dy^2 is bounded by the
// Y extent (the factor covers the roundings of the difference and the
// square) and by the radius, which no point of the row is beyond.
void InverseDistanceRowEstimator::summarizeRow(Real nodeY) {
  if (!allPoints_) {
    allPoints_.emplace();
    for (std::size_t j = 0; j < input_.x.size(); ++j) {
      allPoints_->add(input_.x[j], 0, input_.z[j]);
      const double y = input_.y[j];
      if (y != y) yNaN_ = true;
      if (y < yLeast_) yLeast_ = y;
      if (y > yGreatest_) yGreatest_ = y;
    }
  }
  summary_ = *allPoints_;
  if (yNaN_) {
    summary_.dySquaredGreatest = std::numeric_limits<double>::quiet_NaN();
  } else if (yLeast_ <= yGreatest_) {
    const double dy = std::max(std::fabs(nodeY - yLeast_), std::fabs(nodeY - yGreatest_));
    summary_.dySquaredGreatest = dy * dy * (1 + 0x1p-20);
    const double radius = input_.squaredSearchRadius;
    if (radius < summary_.dySquaredGreatest) summary_.dySquaredGreatest = radius;
  }
}

void InverseDistanceRowEstimator::selectPointsFor(Real nodeY) {
  pointX_.clear();
  pointDySquared_.clear();
  pointZ_.clear();
  mayCoincide_.clear();
  summarizeRow(nodeY);
  for (std::size_t j = 0; j < input_.x.size(); ++j) {
    const Real dy = nodeY - input_.y[j];
    const Real dySquared = dy * dy;
    // The squared distance of every node of the row is at least dy^2
    // (rounding is monotonic), so a point with dy^2 beyond the radius is
    // skipped at every node, as the one-node loop skips it.
    if (dySquared > input_.squaredSearchRadius) continue;
    if (dySquared < input_.coincidenceDistanceSquared) mayCoincide_.push_back(static_cast<std::uint32_t>(pointX_.size()));
    pointX_.push_back(input_.x[j]);
    pointDySquared_.push_back(dySquared);
    pointZ_.push_back(input_.z[j]);
  }
}

std::size_t InverseDistanceRowEstimator::estimateBySearch(std::span<const Real> nodeX, Real nodeY,
                                                          std::span<NodeRecord> records) {
  for (std::size_t i = 0; i < nodeX.size(); ++i) {
    try {
      records[i] = search_->estimate(nodeX[i], nodeY);
    } catch (const ProgramError&) {
      return i;
    }
  }
  return nodeX.size();
}

namespace {

// Sorts keys whose upper 32 bits hold a number below 2^numberBits by that
// number, a byte at a time from the lowest (a radix sort: the few hundred
// keys of a block take fewer steps so than by comparisons, and no
// mispredicted branches). Keys of equal numbers keep their order.
void sortByNumber(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch, int numberBits) {
  scratch.resize(keys.size());
  for (int shift = 32; shift < 32 + numberBits; shift += 8) {
    std::size_t start[257] = {};
    for (const std::uint64_t key : keys) ++start[((key >> shift) & 0xFF) + 1];
    for (std::size_t b = 1; b < 257; ++b) start[b] += start[b - 1];
    for (const std::uint64_t key : keys) scratch[start[(key >> shift) & 0xFF]++] = key;
    keys.swap(scratch);
  }
}

}  // namespace

// The points of the index that can reach a node in [xLow, xHigh] on the
// row, in acceptance order. A point is left out only when a rounded square
// of its difference along one axis is beyond the radius for every such
// node (a rounded difference grows with the exact one), so no squared
// distance of the one-node loop could keep it. The index's cells give the
// points in no common order: they are sorted as keys of their number
// above their place in the index, whose copies, just read, stay at hand.
void InverseDistanceRowEstimator::selectPointsNear(Real xLow, Real xHigh, Real nodeY) {
  const Real radius = input_.squaredSearchRadius;
  const double half = searchHalfSide(radius);
  near_.clear();
  index_->forEachNear(xLow - half, xHigh + half, nodeY - half, nodeY + half, [&](std::size_t position) {
    const Real px = index_->x(position);
    const Real dy = nodeY - index_->y(position);
    if (dy * dy > radius) return;
    const Real dx = px < xLow ? xLow - px : px > xHigh ? xHigh - px : 0.0f;
    if (dx * dx > radius) return;
    near_.push_back(std::uint64_t{index_->index(position)} << 32 | position);
  });
  sortByNumber(near_, nearScratch_, numberBits_);
  pointX_.clear();
  pointY_.clear();
  pointDySquared_.clear();
  pointZ_.clear();
  mayCoincide_.clear();
  summary_ = {};
  for (const std::uint64_t key : near_) {
    const auto position = static_cast<std::size_t>(key & 0xFFFFFFFFu);
    const Real dy = nodeY - index_->y(position);
    const Real dySquared = dy * dy;
    if (dySquared < input_.coincidenceDistanceSquared) {
      mayCoincide_.push_back(static_cast<std::uint32_t>(pointX_.size()));
    }
    pointX_.push_back(index_->x(position));
    pointY_.push_back(index_->y(position));
    pointDySquared_.push_back(dySquared);
    pointZ_.push_back(index_->z(position));
    summary_.add(index_->x(position), dySquared, index_->z(position));
  }
}

void InverseDistanceRowEstimator::prepareSums(std::span<const Real> nodeX) {
  const std::size_t padded = paddedSize(nodeX.size());
  nodeX_.assign(nodeX.begin(), nodeX.end());
  nodeX_.resize(padded, nodeX.back());
  for (std::vector<Real>* sums : {&weightSum_, &weightedSum_, &count_, &coincidentZ_}) sums->resize(padded);
  coincident_.resize(padded);
}

void InverseDistanceRowEstimator::sumRowPoints(std::size_t first, std::size_t nodes) {
  LaneRowPoints points;
  points.x = pointX_.data();
  points.dySquared = pointDySquared_.data();
  points.z = pointZ_.data();
  points.count = pointX_.size();
  points.mayCoincide = mayCoincide_.data();
  points.mayCoincideCount = mayCoincide_.size();
  points.squaredSearchRadius = input_.squaredSearchRadius;
  points.coincidenceDistanceSquared = input_.coincidenceDistanceSquared;
  points.weightByDistance = input_.weightByDistance;
  points.summary = summary_;
  sumLanes(kernel_, points, nodeX_.data() + first, nodes,
           LaneSums{weightSum_.data() + first, weightedSum_.data() + first, count_.data() + first,
                    coincidentZ_.data() + first, coincident_.data() + first});
}

std::size_t InverseDistanceRowEstimator::finishNodes(const InverseDistanceInput& summed, std::span<const Real> nodeX,
                                                     Real nodeY, std::size_t first, std::size_t end,
                                                     std::span<NodeRecord> records) const {
  for (std::size_t i = first; i < end; ++i) {
    const Real weightSum = weightSum_[i];
    const bool counted = coincident_[i] == 0 && count_[i] != 0;
    if ((weightSum != 0 && !(weightSum < safeWeightSum_)) || (counted && count_[i] > kLargestNodeCount)) {
      try {
        records[i] = estimateInverseDistance(summed, nodeX[i], nodeY);
      } catch (const ProgramError&) {
        return i;
      }
    } else if (coincident_[i] != 0) {
      records[i] = NodeRecord{coincidentZ_[i], 1};
    } else if (count_[i] == 0) {
      records[i] = NodeRecord{kUndefinedNodeValue, 0};
    } else {
      records[i] = NodeRecord{weightedSum_[i] / weightSum, static_cast<Integer>(count_[i])};
    }
  }
  return end;
}

// Each block of nodes sums the points near it; a node the row estimator
// would recompute is recomputed by the one-node loop over those points,
// which gives what it gives over all of them (every other point is beyond
// the radius, and no distance can leave the real range here).
std::size_t InverseDistanceRowEstimator::estimateBlocksNearPoints(std::span<const Real> nodeX, Real nodeY,
                                                                  std::span<NodeRecord> records) {
  const std::size_t nodes = nodeX.size();
  prepareSums(nodeX);
  for (std::size_t first = 0; first < nodes; first += kLaneBlockMultiple) {
    const std::size_t end = std::min(nodes, first + kLaneBlockMultiple);
    const auto [low, high] = std::minmax_element(nodeX.begin() + static_cast<std::ptrdiff_t>(first),
                                                 nodeX.begin() + static_cast<std::ptrdiff_t>(end));
    selectPointsNear(*low, *high, nodeY);
    sumRowPoints(first, end - first);
    InverseDistanceInput summed = input_;
    summed.x = pointX_;
    summed.y = pointY_;
    summed.z = pointZ_;
    const std::size_t done = finishNodes(summed, nodeX, nodeY, first, end, records);
    if (done != end) return done;
  }
  return nodes;
}

std::size_t InverseDistanceRowEstimator::estimateRow(std::span<const Real> nodeX, Real nodeY,
                                                     std::span<NodeRecord> records) {
  const std::size_t nodes = nodeX.size();
  if (nodes == 0) return 0;
  if (search_) return estimateBySearch(nodeX, nodeY, records);

  // With every coordinate of the row and the points below this bound, no
  // difference, square or squared distance can leave the real range
  // (8 B^2 with a few roundings), which the one-node loop checks for every
  // point; otherwise that loop does the row.
  double bound = largestCoordinate_;
  widenMagnitude(bound, nodeY);
  for (Real x : nodeX) widenMagnitude(bound, x);
  if (!(8.01 * bound * bound < kRealLimit)) return estimateNodeByNode(nodeX, nodeY, records);
  if (index_ != nullptr) return estimateBlocksNearPoints(nodeX, nodeY, records);

  selectPointsFor(nodeY);
  prepareSums(nodeX);
  sumRowPoints(0, nodes);
  return finishNodes(input_, nodeX, nodeY, 0, nodes, records);
}

}  // namespace kartovan
