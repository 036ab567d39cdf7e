// The estimator the program state selects, set up once for a whole grid:
// the inverse-distance estimator or the trend surface, one node at a time.
#pragma once

#include "dialogue/program_state.h"
#include "grid_save/node_record.h"
#include <optional>

#include "gridding/idw_estimator.h"
#include "gridding/neighbour_search.h"
#include "gridding/point_index.h"
#include "gridding/trend_surface.h"

namespace kartovan {

enum class EstimatorKind { kInverseDistance, kTrendSurface };

// The estimator the algorithm number selects: rounded halves away from
// zero, 3 is the trend surface and anything else inverse distance.
EstimatorKind estimatorFor(Real algorithmNumber);

// The inputs of the two estimators; they point into `state`.
InverseDistanceInput inverseDistanceInputFor(const ProgramState& state);
TrendSurfaceInput trendSurfaceInputFor(const ProgramState& state);

// One thread's estimator: the search options keep scratch space in it.
class NodeEstimator {
 public:
  // `index`, when given, is over the state's accepted points and outlives
  // the estimator.
  explicit NodeEstimator(const ProgramState& state, const PointIndex* index = nullptr);

  EstimatorKind kind() const { return kind_; }
  const InverseDistanceInput& inverseDistance() const { return inverseDistance_; }

  // The node record at (nodeX, nodeY); the estimator's errors are thrown.
  NodeRecord estimate(Real nodeX, Real nodeY) const;

 private:
  EstimatorKind kind_;
  InverseDistanceInput inverseDistance_;
  TrendSurfaceInput trendSurface_;
  mutable std::optional<NeighbourSearch> search_;  // with search options
};

}  // namespace kartovan
