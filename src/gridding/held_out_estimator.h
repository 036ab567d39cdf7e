// The inverse-distance estimate at positions held out of the control
// points: at each point's own position from all the others (leave-one-out),
// or at positions that are not among the points (the points of a fold, from
// the other folds). An estimate is, bit for bit, the record the one-node
// loop gives for a node placed at that position over the points in
// acceptance order, its own one left out: the same radius test, the same
// coincidence rule (a position within the coincidence distance of a point
// takes that point's Z), the same single-precision sums and errors. Several
// radii and both powers come out of one pass over the points.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "fields/real.h"
#include "grid_save/node_record.h"
#include "gridding/idw_estimator.h"
#include "gridding/lane_kernel.h"
#include "gridding/neighbour_search.h"

namespace kartovan {

// One estimator: the squared search radius and the power.
struct EstimatorVariant {
  Real squaredSearchRadius = 0;
  bool weightByDistance = false;  // 1/d (algorithm 1), else 1/d^2
};

struct HeldOutRequest {
  // The points estimated from, in acceptance order.
  std::span<const Real> x, y, z;
  // Where to estimate. With positionsArePoints, position k is point k and is
  // left out of its own estimate (positionX and positionY are then x and y).
  std::span<const Real> positionX, positionY;
  bool positionsArePoints = false;
  Real coincidenceDistanceSquared = 0;
  std::span<const EstimatorVariant> variants;
  // With any search option, each estimate is the neighbour search's for a
  // node at the position (its own point excluded), from an index of the
  // points where the radius allows one.
  PointSearchOptions search;
};

// A record, or the program's error code (6 overflow, 11 division by zero)
// where the one-node loop raises one.
struct HeldOutEstimate {
  NodeRecord record;
  int errorCode = 0;
};

// How the estimates are computed; every choice gives the same estimates.
struct HeldOutMethod {
  bool oneNodeLoop = false;             // the reference, position after position
  std::optional<std::size_t> threads;   // unset: from the work and the processors
  std::optional<LaneKernel> kernel;     // unset: the fastest this processor runs
  // An index of the points for the kernels, where the radius allows one;
  // unset: where it pays (many points, a radius small beside their extent).
  std::optional<bool> pointIndex;
};

// Estimate of position k under variant v at [v * positions + k].
std::vector<HeldOutEstimate> estimateHeldOut(const HeldOutRequest& request, const HeldOutMethod& method = {});

// The reference: the one-node loop at (x, y) over `input`'s points without
// point `own` (none when own is past the last point).
HeldOutEstimate estimateLeavingOut(const InverseDistanceInput& input, std::size_t own, Real x, Real y);

}  // namespace kartovan
