// The body of every held-out kernel, written once over 16-lane vectors of
// the compiler's vector extensions and an Ops type that supplies the lane
// masks, the square root and the "any lane" test of the instruction set. A kernel's file
// includes this inside the target region of its instruction set, after all
// other headers; everything here is local to that file, so code built for
// different instruction sets never mixes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "gridding/held_out_kernel.h"

// The vectors live in registers of the target's width; their passing between
// the inline functions of one file is no interface to other code.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kartovan {

namespace {

typedef float HeldOutVec __attribute__((vector_size(64)));
typedef std::int32_t HeldOutMask __attribute__((vector_size(64)));
static_assert(kHeldOutLanes % (sizeof(HeldOutVec) / sizeof(float)) == 0);

// value - (+0) is value for every value, -0 included.
inline HeldOutVec heldOutBroadcast(float value) { return value - HeldOutVec{}; }

// `a` in the lanes of `m`, +0 elsewhere: adding it leaves the other lanes'
// sums as they are (a sum here is never -0).
inline HeldOutVec heldOutKeep(HeldOutMask m, HeldOutVec a) {
  return reinterpret_cast<HeldOutVec>(reinterpret_cast<HeldOutMask>(a) & m);
}

inline HeldOutVec heldOutChoose(HeldOutMask m, HeldOutVec a, HeldOutVec b) {
  return reinterpret_cast<HeldOutVec>((reinterpret_cast<HeldOutMask>(a) & m) |
                                      (reinterpret_cast<HeldOutMask>(b) & ~m));
}

// Lane masks as vectors of 0 and -1, for the instruction sets whose masks
// are vectors; a kernel with mask registers supplies its own.
struct HeldOutVectorMasks {
  using Mask = HeldOutMask;
  static Mask lessOrEqual(HeldOutVec a, HeldOutVec b) { return a <= b; }
  static Mask lessOrEqualWithin(Mask m, HeldOutVec a, HeldOutVec b) { return (a <= b) & m; }
  static Mask less(HeldOutVec a, HeldOutVec b) { return a < b; }
  static Mask equal(HeldOutMask a, std::int32_t b) { return a == b; }
  static Mask both(Mask a, Mask b) { return a & b; }
  static Mask either(Mask a, Mask b) { return a | b; }
  static Mask without(Mask a, Mask b) { return a & ~b; }
  static Mask noLanes() { return Mask{}; }
  static Mask allLanes() { return ~Mask{}; }
  static HeldOutVec addWhere(HeldOutVec sum, Mask m, HeldOutVec a) { return sum + heldOutKeep(m, a); }
  static HeldOutVec choose(Mask m, HeldOutVec a, HeldOutVec b) { return heldOutChoose(m, a, b); }
  static HeldOutMask countWhere(HeldOutMask count, Mask m) { return count - m; }  // a lane of the mask is -1
  static HeldOutMask lanesOf(Mask m) { return m; }
};

// Two vectors of positions share each point's loads and keep two
// independent chains of additions in flight, unless many radii's sums
// would not fit the registers. A lane whose distance is NaN passes no radius
// test and no coincidence test, which is how a position leaves its own
// point out. A lane that does not use a point for a radius adds nothing to
// that radius's sums.
template <class Ops, std::size_t kRadii, bool kByDistance, std::size_t kHalves>
void sumHeldOutBlock(const HeldOutKernelInput& in, const Real* positionX, const Real* positionY,
                     std::size_t firstLane, HeldOutLaneSums& out) {
  using V = HeldOutVec;
  using C = HeldOutMask;
  using M = typename Ops::Mask;
  constexpr std::size_t kVectorLanes = sizeof(V) / sizeof(float);
  V qx[kHalves], qy[kHalves];
  C own[kHalves];
  std::int64_t ownFirst = std::numeric_limits<std::int64_t>::max(), ownLast = -1;
  for (std::size_t h = 0; h < kHalves; ++h) {
    std::memcpy(&qx[h], positionX + firstLane + h * kVectorLanes, sizeof(V));
    std::memcpy(&qy[h], positionY + firstLane + h * kVectorLanes, sizeof(V));
    std::memcpy(&own[h], in.own + firstLane + h * kVectorLanes, sizeof(C));
    for (std::size_t k = 0; k < kVectorLanes; ++k) {
      if (own[h][k] < 0) continue;
      ownFirst = std::min<std::int64_t>(ownFirst, own[h][k]);
      ownLast = std::max<std::int64_t>(ownLast, own[h][k]);
    }
  }

  V squaredRadius[kRadii];
  Real largest = in.squaredRadii[0];
  for (std::size_t r = 0; r < kRadii; ++r) {
    const Real radius = in.squaredRadii[std::min(r, in.radiusCount - 1)];
    largest = std::max(largest, radius);
    squaredRadius[r] = heldOutBroadcast(radius);
  }
  const V reach = heldOutBroadcast(largest);
  const V coincidence = heldOutBroadcast(in.coincidenceDistanceSquared);
  const V one = heldOutBroadcast(1.0f);
  const V notADistance = heldOutBroadcast(std::numeric_limits<Real>::quiet_NaN());

  V weightSum[kHalves][kRadii] = {}, weightedSum[kHalves][kRadii] = {};
  C count[kHalves][kRadii] = {};
  M going[kHalves][kRadii];  // the lanes that have met no coincident point
  V coincidentZ[kHalves][kRadii] = {};
  for (auto& half : going) {
    for (M& mask : half) mask = Ops::allLanes();
  }

  // Adds point j to every radius of every lane it reaches; false once every
  // lane has met a coincident point within every radius.
  const auto addPoint = [&]<bool kOwn>(std::size_t j) {
    V d[kHalves];
    M reached = Ops::noLanes();
    for (std::size_t h = 0; h < kHalves; ++h) {
      const V dx = qx[h] - in.x[j];
      const V dy = qy[h] - in.y[j];
      d[h] = dx * dx + dy * dy;
      if constexpr (kOwn) {
        d[h] = Ops::choose(Ops::equal(own[h], static_cast<std::int32_t>(j)), notADistance, d[h]);
      }
      reached = Ops::either(reached, Ops::lessOrEqual(d[h], reach));
    }
    if (!Ops::any(reached)) return true;
    const V z = heldOutBroadcast(in.z[j]);
    V a[kHalves], b[kHalves];
    M near[kHalves];
    M anyNear = Ops::noLanes();
    for (std::size_t h = 0; h < kHalves; ++h) {
      V w = d[h];
      if constexpr (kByDistance) w = Ops::sqrt(d[h]);
      a[h] = one / w;
      b[h] = z / w;
      near[h] = Ops::both(Ops::less(d[h], coincidence), Ops::lessOrEqual(d[h], reach));
      anyNear = Ops::either(anyNear, near[h]);
    }
    const bool meetsCoincident = Ops::any(anyNear);
    M stillGoing = Ops::noLanes();
    for (std::size_t r = 0; r < kRadii; ++r) {
      for (std::size_t h = 0; h < kHalves; ++h) {
        M use = Ops::lessOrEqualWithin(going[h][r], d[h], squaredRadius[r]);
        if (meetsCoincident) {
          const M coincident = Ops::both(use, near[h]);
          use = Ops::without(use, near[h]);
          coincidentZ[h][r] = Ops::choose(coincident, z, coincidentZ[h][r]);
          going[h][r] = Ops::without(going[h][r], coincident);
          stillGoing = Ops::either(stillGoing, going[h][r]);
        }
        weightSum[h][r] = Ops::addWhere(weightSum[h][r], use, a[h]);
        weightedSum[h][r] = Ops::addWhere(weightedSum[h][r], use, b[h]);
        count[h][r] = Ops::countWhere(count[h][r], use);
      }
    }
    return !meetsCoincident || Ops::any(stillGoing);
  };

  // The points in acceptance order, those that may be a lane's own one
  // tested for it.
  const std::size_t points = in.candidates != nullptr ? in.candidateCount : in.count;
  const auto pointAt = [&](std::size_t c) -> std::size_t { return in.candidates != nullptr ? in.candidates[c] : c; };
  bool more = true;
  for (std::size_t c = 0; more && c < points; ++c) {
    const std::size_t j = pointAt(c);
    const auto signedJ = static_cast<std::int64_t>(j);
    more = signedJ >= ownFirst && signedJ <= ownLast ? addPoint.template operator()<true>(j)
                                                     : addPoint.template operator()<false>(j);
  }

  for (std::size_t h = 0; h < kHalves; ++h) {
    const std::size_t first = firstLane + h * kVectorLanes;
    for (std::size_t r = 0; r < kRadii; ++r) {
      const C coincident = Ops::lanesOf(Ops::without(Ops::allLanes(), going[h][r]));
      std::memcpy(out.weightSum[r] + first, &weightSum[h][r], sizeof(V));
      std::memcpy(out.weightedSum[r] + first, &weightedSum[h][r], sizeof(V));
      std::memcpy(out.count[r] + first, &count[h][r], sizeof(C));
      std::memcpy(out.coincidentZ[r] + first, &coincidentZ[h][r], sizeof(V));
      std::memcpy(out.coincident[r] + first, &coincident, sizeof(C));
    }
  }
}

template <class Ops, std::size_t kRadii>
void sumHeldOutWithRadii(const HeldOutKernelInput& in, const Real* positionX, const Real* positionY,
                         HeldOutLaneSums& out) {
  constexpr std::size_t kVectorLanes = sizeof(HeldOutVec) / sizeof(float);
  constexpr std::size_t kHalves = kRadii <= 2 ? 2 : 1;
  static_assert(kHeldOutLanes == 2 * kVectorLanes);
  for (std::size_t first = 0; first < kHeldOutLanes; first += kHalves * kVectorLanes) {
    if (in.byDistance) {
      sumHeldOutBlock<Ops, kRadii, true, kHalves>(in, positionX, positionY, first, out);
    } else {
      sumHeldOutBlock<Ops, kRadii, false, kHalves>(in, positionX, positionY, first, out);
    }
  }
}

// The fewest radii slots that hold the input's radii (the last radius fills
// the slots beyond them), so a single radius keeps its sums in registers.
template <class Ops>
void sumHeldOut(const HeldOutKernelInput& in, const Real* positionX, const Real* positionY, HeldOutLaneSums& out) {
  if (in.radiusCount <= 1) {
    sumHeldOutWithRadii<Ops, 1>(in, positionX, positionY, out);
  } else if (in.radiusCount <= 2) {
    sumHeldOutWithRadii<Ops, 2>(in, positionX, positionY, out);
  } else if (in.radiusCount <= 4) {
    sumHeldOutWithRadii<Ops, 4>(in, positionX, positionY, out);
  } else {
    sumHeldOutWithRadii<Ops, kHeldOutMaxRadii>(in, positionX, positionY, out);
  }
}

}  // namespace

}  // namespace kartovan
