#include "gridding/idw_estimator.h"

#include <cmath>

#include "fields/checked_real.h"

namespace kartovan {

NodeRecord estimateInverseDistance(const InverseDistanceInput& input, Real nodeX, Real nodeY) {
  Real weightSum = 0;
  Real weightedSum = 0;
  long count = 0;
  const std::size_t n = input.x.size();
  for (std::size_t j = 0; j < n; ++j) {
    const Real dx = nodeX - input.x[j];
    const Real dy = nodeY - input.y[j];
    // The squared distance is at least as large as either square, and a
    // difference beyond the range squares to infinity, so checking it alone
    // catches an overflow of any of these steps.
    const Real squaredDistance = withinRealRange(dx * dx + dy * dy);
    if (squaredDistance > input.squaredSearchRadius) continue;
    if (squaredDistance < input.coincidenceDistanceSquared) return NodeRecord{input.z[j], 1};
    const Real w = input.weightByDistance ? std::sqrt(squaredDistance) : squaredDistance;
    weightSum = checkedSum(weightSum, checkedQuotient(1.0f, w));
    ++count;
    weightedSum = checkedSum(weightedSum, checkedQuotient(input.z[j], w));
  }
  if (count == 0) return NodeRecord{kUndefinedNodeValue, 0};
  // The record's count is a 16-bit integer.
  if (count > kLargestNodeCount) throw ProgramError(error_code::kOverflow);
  return NodeRecord{checkedQuotient(weightedSum, weightSum), static_cast<Integer>(count)};
}

}  // namespace kartovan
