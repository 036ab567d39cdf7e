// The inverse-distance estimator: the weighted mean of the control points
// within the search radius, weights 1/d or 1/d^2, where a control point that
// practically coincides with the node gives the node its own value.
#pragma once

#include <span>

#include "fields/real.h"
#include "grid_save/node_record.h"

namespace kartovan {

// The most points a node record can count.
inline constexpr long kLargestNodeCount = 32767;

struct InverseDistanceInput {
  // The accepted control points, in the order of acceptance.
  std::span<const Real> x;
  std::span<const Real> y;
  std::span<const Real> z;
  Real squaredSearchRadius = 0;
  Real coincidenceDistanceSquared = 0;
  // Weights 1/d when true (algorithm number exactly 1), else 1/d^2.
  bool weightByDistance = false;
};

// The node record for the node at (nodeX, nodeY). Points are taken in order:
// one beyond the squared radius is skipped (one exactly on it is used); the
// first one closer than the coincidence distance gives its Z with count 1
// and ends the scan; the others add 1/w and Z/w to the sums. No point within
// the radius gives the undefined node. Single precision throughout; error 6
// on overflow (also of a count past kLargestNodeCount), error 11 on a
// division by zero.
NodeRecord estimateInverseDistance(const InverseDistanceInput& input, Real nodeX, Real nodeY);

}  // namespace kartovan
