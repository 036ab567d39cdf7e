#include "gridding/idw_row_estimator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "fields/program_error.h"

namespace kartovan {

namespace {

constexpr double kRealLimit = kRealOverflowMagnitude;

// Widens `bound` to |value|; a NaN makes the bound NaN, which no test passes.
void widen(double& bound, Real value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (!(magnitude <= bound)) bound = magnitude;
}

std::size_t paddedSize(std::size_t nodes) {
  return (nodes + kLaneBlockMultiple - 1) / kLaneBlockMultiple * kLaneBlockMultiple;
}

}  // namespace

Real inverseDistanceSafeWeightSum(const InverseDistanceInput& input) {
  double largestZ = 0;
  for (Real z : input.z) widen(largestZ, z);
  // The loop of one node adds terms 1/w >= 0, so its weight sum W only
  // grows and passes every term and every partial sum. With u = 2^-24 and n
  // points, each term Z/w is at most |Z| (1/w) (1 + u) / (1 - u), and each
  // partial weighted sum at most the sum of the terms' magnitudes times
  // (1 + u)^n, so every partial weighted sum stays below max|Z| x W x g and
  // the final quotient below max|Z| x g, with g the growth below. A weight
  // sum below 2^127 / (g max(1, max|Z|)) therefore leaves every step of that
  // loop within the real range and its divisors nonzero (a zero w makes 1/w
  // infinite). Any other node is recomputed by the loop itself.
  const double u = 0x1p-24;
  const auto n = static_cast<double>(input.x.size());
  const double growth = std::pow(1 + u, n + 2) / std::pow(1 - u, n + 1) * 1.001;
  if (!(largestZ * growth < kRealLimit)) return 0;
  const double limit = kRealLimit / (growth * std::max(1.0, largestZ));
  return static_cast<Real>(limit * 0.999);  // rounding to float stays below the limit
}

bool inverseDistanceCoordinatesFit(const InverseDistanceInput& input, std::span<const Real> x,
                                   std::span<const Real> y) {
  double bound = 0;
  for (std::span<const Real> coordinates : {input.x, input.y, x, y}) {
    for (Real c : coordinates) widen(bound, c);
  }
  return 8.01 * bound * bound < kRealLimit;
}

InverseDistanceRowEstimator::InverseDistanceRowEstimator(const InverseDistanceInput& input, LaneKernel kernel)
    : input_(input),
      kernel_(laneKernelSupported(kernel) ? kernel : LaneKernel::kScalar),
      safeWeightSum_(inverseDistanceSafeWeightSum(input)) {
  for (std::size_t j = 0; j < input.x.size(); ++j) {
    widen(largestCoordinate_, input.x[j]);
    widen(largestCoordinate_, input.y[j]);
  }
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

void InverseDistanceRowEstimator::selectPointsFor(Real nodeY) {
  pointX_.clear();
  pointDySquared_.clear();
  pointZ_.clear();
  mayCoincide_.clear();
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

std::size_t InverseDistanceRowEstimator::estimateRow(std::span<const Real> nodeX, Real nodeY,
                                                     std::span<NodeRecord> records) {
  const std::size_t nodes = nodeX.size();
  if (nodes == 0) return 0;

  // With every coordinate of the row and the points below this bound, no
  // difference, square or squared distance can leave the real range
  // (8 B^2 with a few roundings), which the one-node loop checks for every
  // point; otherwise that loop does the row.
  double bound = largestCoordinate_;
  widen(bound, nodeY);
  for (Real x : nodeX) widen(bound, x);
  if (!(8.01 * bound * bound < kRealLimit)) return estimateNodeByNode(nodeX, nodeY, records);

  selectPointsFor(nodeY);
  const std::size_t padded = paddedSize(nodes);
  nodeX_.assign(nodeX.begin(), nodeX.end());
  nodeX_.resize(padded, nodeX.back());
  for (std::vector<Real>* sums : {&weightSum_, &weightedSum_, &count_, &coincidentZ_}) sums->resize(padded);
  coincident_.resize(padded);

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
  sumLanes(kernel_, points, nodeX_.data(), nodes,
           LaneSums{weightSum_.data(), weightedSum_.data(), count_.data(), coincidentZ_.data(), coincident_.data()});

  for (std::size_t i = 0; i < nodes; ++i) {
    const Real weightSum = weightSum_[i];
    if (weightSum != 0 && !(weightSum < safeWeightSum_)) {
      try {
        records[i] = estimateInverseDistance(input_, nodeX[i], nodeY);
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
  return nodes;
}

}  // namespace kartovan
