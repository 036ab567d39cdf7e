// The inverse-distance sums at positions held out of the points, thirty-two
// positions at a time, for several search radii and both weighting powers in
// one pass over the points. Each lane is one position; the points are taken
// in acceptance order, so every lane adds its terms to each sum in exactly
// the order, and with exactly the single-precision rounding, of the one-node
// loop run at that position over the same points. A point's squared
// distance and its terms 1/w and Z/w are computed once and added to the sums
// of every radius that reaches it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fields/real.h"
#include "gridding/lane_kernel.h"

namespace kartovan {

inline constexpr std::size_t kHeldOutLanes = 32;
inline constexpr std::size_t kHeldOutMaxRadii = 8;

struct HeldOutKernelInput {
  const Real* x = nullptr;  // the points, in acceptance order
  const Real* y = nullptr;
  const Real* z = nullptr;
  std::size_t count = 0;
  // The points to take, by position, ascending; none: every point. Any
  // other point must be beyond the largest radius of every lane.
  const std::uint32_t* candidates = nullptr;
  std::size_t candidateCount = 0;
  // Per lane (kHeldOutLanes of them), the point its position is, which its
  // sums leave out, or -1.
  const std::int32_t* own = nullptr;
  Real coincidenceDistanceSquared = 0;
  // The squared radii, 1 to kHeldOutMaxRadii of them, none NaN.
  const Real* squaredRadii = nullptr;
  std::size_t radiusCount = 0;
  // The powers to sum, one or both: w = sqrt(d^2) and w = d^2.
  bool byDistance = false;
  bool bySquaredDistance = false;
};

// The index of each power's sums.
inline constexpr std::size_t kHeldOutByDistance = 0;
inline constexpr std::size_t kHeldOutBySquaredDistance = 1;

// What the one-node loop holds when it ends, per radius and lane: the sums of
// 1/w and Z/w for each power summed and the number of points summed, or for
// a lane that met a coincident point, that point's Z (its sums stop there).
// The count and the coincidence are the same for both powers.
struct HeldOutLaneSums {
  Real weightSum[2][kHeldOutMaxRadii][kHeldOutLanes];
  Real weightedSum[2][kHeldOutMaxRadii][kHeldOutLanes];
  std::int32_t count[kHeldOutMaxRadii][kHeldOutLanes];
  Real coincidentZ[kHeldOutMaxRadii][kHeldOutLanes];
  std::int32_t coincident[kHeldOutMaxRadii][kHeldOutLanes];  // nonzero once a coincident point was met
};

// Sums for the kHeldOutLanes positions (positionX[k], positionY[k]). The squared
// distances must not overflow (the caller checks the coordinates first).
void sumHeldOutLanes(LaneKernel kernel, const HeldOutKernelInput& input, const Real* positionX,
                     const Real* positionY, HeldOutLaneSums& sums);

// The kernels one by one; sumHeldOutLanes picks among them.
void sumHeldOutLanesGeneric(const HeldOutKernelInput& input, const Real* positionX, const Real* positionY,
                            HeldOutLaneSums& sums);
#if defined(__x86_64__)
void sumHeldOutLanesAvx2(const HeldOutKernelInput& input, const Real* positionX, const Real* positionY,
                         HeldOutLaneSums& sums);
void sumHeldOutLanesAvx512(const HeldOutKernelInput& input, const Real* positionX, const Real* positionY,
                           HeldOutLaneSums& sums);
#endif

}  // namespace kartovan
