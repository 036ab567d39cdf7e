/*
 * Turns the program state into the inputs of the inverse-distance and trend-surface estimators and
 * picks between them for each node. The constructor fixes the choice and adds a neighbour search
 * only when inverse distance has search options; estimate() then just dispatches. The inputs are
 * views into the state, which must outlive the estimator.
 */
#include "gridding/node_estimator.h"

#include <algorithm>
#include <span>

namespace kartovan {

// 2.5 and 3.4 round to 3 and select the trend surface; 3.5 rounds to 4 and does not.
EstimatorKind estimatorFor(Real algorithmNumber) {
  return roundToInteger(static_cast<double>(algorithmNumber)) == 3 ? EstimatorKind::kTrendSurface
                                                                   : EstimatorKind::kInverseDistance;
}

InverseDistanceInput inverseDistanceInputFor(const ProgramState& state) {
  const std::size_t points = acceptedPointCount(state);
  InverseDistanceInput input;
  // Element 0 of the state's arrays is skipped, so position 0 here is the state's element 1.
  input.x = std::span<const Real>(state.x).subspan(1, points);
  input.y = std::span<const Real>(state.y).subspan(1, points);
  input.z = std::span<const Real>(state.z).subspan(1, points);
  input.squaredSearchRadius = state.squaredSearchRadius;
  input.coincidenceDistanceSquared = state.grid.coincidenceDistanceSquared;
  // An exact comparison, unlike the rounding in estimatorFor(): 1.2 still selects inverse distance
  // but leaves this false.
  input.weightByDistance = state.algorithmNumber == 1.0f;
  return input;
}

TrendSurfaceInput trendSurfaceInputFor(const ProgramState& state) {
  // Clamped before the cast, since a negative count would turn into a huge unsigned length.
  const auto coefficients = static_cast<std::size_t>(std::clamp<int>(state.coefficientCount, 0, kMaxCoefficients));
  TrendSurfaceInput input;
  input.polynomialOrder = state.polynomialOrder;
  input.coefficients = std::span<const Real>(state.coefficients).subspan(1, coefficients);
  return input;
}

NodeEstimator::NodeEstimator(const ProgramState& state, const PointIndex* index)
    : kind_(estimatorFor(state.algorithmNumber)),
      inverseDistance_(inverseDistanceInputFor(state)),
      trendSurface_(trendSurfaceInputFor(state)) {
  if (kind_ == EstimatorKind::kInverseDistance && state.pointSearch.any()) {
    search_.emplace(inverseDistance_, state.pointSearch, index);
  }
}

NodeRecord NodeEstimator::estimate(Real nodeX, Real nodeY) const {
  if (kind_ == EstimatorKind::kTrendSurface) return estimateTrendSurface(trendSurface_, nodeX, nodeY);
  if (search_) return search_->estimate(nodeX, nodeY);
  return estimateInverseDistance(inverseDistance_, nodeX, nodeY);
}

}  // namespace kartovan
