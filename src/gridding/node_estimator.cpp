#include "gridding/node_estimator.h"

#include <algorithm>
#include <span>

namespace kartovan {

EstimatorKind estimatorFor(Real algorithmNumber) {
  return roundToInteger(static_cast<double>(algorithmNumber)) == 3 ? EstimatorKind::kTrendSurface
                                                                   : EstimatorKind::kInverseDistance;
}

InverseDistanceInput inverseDistanceInputFor(const ProgramState& state) {
  const auto points = static_cast<std::size_t>(std::clamp<int>(state.acceptedCount, 0, kMaxControlPoints));
  InverseDistanceInput input;
  input.x = std::span<const Real>(state.x).subspan(1, points);
  input.y = std::span<const Real>(state.y).subspan(1, points);
  input.z = std::span<const Real>(state.z).subspan(1, points);
  input.squaredSearchRadius = state.squaredSearchRadius;
  input.coincidenceDistanceSquared = state.grid.coincidenceDistanceSquared;
  input.weightByDistance = state.algorithmNumber == 1.0f;
  return input;
}

TrendSurfaceInput trendSurfaceInputFor(const ProgramState& state) {
  const auto coefficients = static_cast<std::size_t>(std::clamp<int>(state.coefficientCount, 0, kMaxCoefficients));
  TrendSurfaceInput input;
  input.polynomialOrder = state.polynomialOrder;
  input.coefficients = std::span<const Real>(state.coefficients).subspan(1, coefficients);
  return input;
}

NodeEstimator::NodeEstimator(const ProgramState& state)
    : kind_(estimatorFor(state.algorithmNumber)),
      inverseDistance_(inverseDistanceInputFor(state)),
      trendSurface_(trendSurfaceInputFor(state)) {}

NodeRecord NodeEstimator::estimate(Real nodeX, Real nodeY) const {
  if (kind_ == EstimatorKind::kTrendSurface) return estimateTrendSurface(trendSurface_, nodeX, nodeY);
  return estimateInverseDistance(inverseDistance_, nodeX, nodeY);
}

}  // namespace kartovan
