// The inner loop of the inverse-distance estimator for many nodes of one row
// at once: each lane of a vector register is one node, and the control
// points are taken one after another in acceptance order, so every lane
// adds its terms in exactly the order, and with exactly the single-precision
// rounding, of the one-node loop. The kernels only accumulate; the row
// estimator turns the sums into node records and decides which nodes the
// one-node loop must recompute.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "fields/real.h"

namespace kartovan {

// The instruction sets a kernel is built for. kScalar runs everywhere; the
// others exist on x86-64 and run only where the processor has them. The
// kernels with FMA divide once per point and lane instead of twice where
// that pays (lane_kernel_body.h): they recover Z/w from 1/w exactly (see
// fused_quotient.h) and give the sums of the others bit for bit.
enum class LaneKernel { kScalar, kSse2, kAvx2, kAvx512, kAvx2Fma, kAvx512Fma };

// Nodes per block of every kernel are a divisor of this; callers pad the
// node arrays of a row to a multiple of it.
inline constexpr std::size_t kLaneBlockMultiple = 32;

// What the kernels need to know of a row's points as a whole, gathered
// point by point as they are chosen: the extent of their X and the largest
// dy^2 (all NaN once one of them is NaN), and the magnitudes of the Z
// other than +0 (a NaN noted apart).
struct LaneRowSummary {
  double xLeast = std::numeric_limits<double>::infinity();
  double xGreatest = -std::numeric_limits<double>::infinity();
  double dySquaredGreatest = 0;
  double zLeast = std::numeric_limits<double>::infinity();
  double zGreatest = 0;
  bool zNaN = false;

  void add(Real x, Real dySquared, Real z) {
    if (x != x || dySquared != dySquared) {
      xLeast = xGreatest = dySquaredGreatest = std::numeric_limits<double>::quiet_NaN();
    } else {
      if (x < xLeast) xLeast = x;
      if (x > xGreatest) xGreatest = x;
      if (dySquared > dySquaredGreatest) dySquaredGreatest = dySquared;
    }
    if (std::bit_cast<std::uint32_t>(z) != 0) {
      const double magnitude = std::fabs(static_cast<double>(z));
      if (magnitude < zLeast) zLeast = magnitude;
      if (magnitude > zGreatest) zGreatest = magnitude;
      if (magnitude != magnitude) zNaN = true;
    }
  }
  // The largest |X|: 0 for no point, NaN after a NaN.
  double xMagnitude() const {
    if (xLeast != xLeast) return xLeast;
    return xLeast <= xGreatest ? std::max(std::fabs(xLeast), std::fabs(xGreatest)) : 0.0;
  }
  // True when every Z is +0 or within [least, greatest] in magnitude; never
  // after a NaN.
  bool zWithin(double least, double greatest) const {
    return !zNaN && (zLeast > zGreatest || (zLeast >= least && zGreatest <= greatest));
  }
};

// The control points that can reach the nodes of one row, in acceptance
// order, with the row's constants.
struct LaneRowPoints {
  const Real* x = nullptr;
  const Real* dySquared = nullptr;  // (node Y - Y)^2 of each point, rounded as the one-node loop rounds it
  const Real* z = nullptr;
  std::size_t count = 0;
  // The positions, ascending, of the points whose dy^2 lies below the
  // coincidence distance squared: the only ones that can be coincident with
  // a node of the row.
  const std::uint32_t* mayCoincide = nullptr;
  std::size_t mayCoincideCount = 0;
  Real squaredSearchRadius = 0;
  Real coincidenceDistanceSquared = 0;
  bool weightByDistance = false;  // w = sqrt(d^2), else w = d^2
  LaneRowSummary summary;         // of the `count` points above
};

// Per node, what the one-node loop holds when it ends: the sums of 1/w and
// Z/w and the number of points summed, or, for a node that met a coincident
// point, that point's Z (the sums then stop where the point was met).
struct LaneSums {
  Real* weightSum = nullptr;
  Real* weightedSum = nullptr;
  Real* count = nullptr;
  Real* coincidentZ = nullptr;
  unsigned char* coincident = nullptr;  // 1 when the node met a coincident point
};

// True when this processor can run `kernel`.
bool laneKernelSupported(LaneKernel kernel);

// The widest kernel this processor runs.
LaneKernel fastestLaneKernel();

// Sums for the nodes at nodeX[0 .. nodes). nodeX and every array of `sums`
// must hold `nodes` rounded up to a multiple of kLaneBlockMultiple entries;
// the entries past `nodes` are worked on and mean nothing. The squared
// distances must not overflow (the caller checks the coordinates first).
void sumLanes(LaneKernel kernel, const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums);

// The kernels one by one; sumLanes picks among them.
void sumLanesScalar(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums);
#if defined(__x86_64__)
void sumLanesSse2(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums);
void sumLanesAvx2(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums);
void sumLanesAvx512(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums);
void sumLanesAvx2Fma(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums);
void sumLanesAvx512Fma(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums);
#endif

}  // namespace kartovan
