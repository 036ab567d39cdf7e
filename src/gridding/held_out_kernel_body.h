// The body of every held-out kernel, written once over 16-lane vectors of
// the compiler's vector extensions and an Ops type that supplies the square
// root and the "any lane" test of the instruction set. A kernel's file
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
static_assert(sizeof(HeldOutVec) == kHeldOutLanes * sizeof(float));

inline HeldOutVec heldOutBroadcast(float value) { return HeldOutVec{} + value; }

// `a` in the lanes of `m`, +0 elsewhere: adding it leaves the other lanes'
// sums as they are (a sum here is never -0).
inline HeldOutVec heldOutKeep(HeldOutMask m, HeldOutVec a) {
  return reinterpret_cast<HeldOutVec>(reinterpret_cast<HeldOutMask>(a) & m);
}

inline HeldOutVec heldOutChoose(HeldOutMask m, HeldOutVec a, HeldOutVec b) {
  return reinterpret_cast<HeldOutVec>((reinterpret_cast<HeldOutMask>(a) & m) |
                                      (reinterpret_cast<HeldOutMask>(b) & ~m));
}

// A lane whose distance is NaN passes no radius test and no coincidence
// test, which is how a position leaves its own point out. A lane that does
// not use a point for a radius adds +0 to that radius's sums.
template <class Ops, std::size_t kRadii, bool kByDistance>
void sumHeldOutBlock(const HeldOutKernelInput& in, const Real* positionX, const Real* positionY,
                     HeldOutLaneSums& out) {
  using V = HeldOutVec;
  using M = HeldOutMask;
  V qx, qy;
  std::memcpy(&qx, positionX, sizeof qx);
  std::memcpy(&qy, positionY, sizeof qy);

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
  M lane;
  for (std::size_t k = 0; k < kHeldOutLanes; ++k) lane[k] = static_cast<std::int32_t>(k);

  V weightSum[kRadii] = {}, weightedSum[kRadii] = {};
  M count[kRadii] = {}, done[kRadii] = {};
  V coincidentZ[kRadii] = {};

  // Adds point j to every radius of every lane it reaches; false once every
  // lane has met a coincident point within every radius.
  const auto addPoint = [&]<bool kOwn>(std::size_t j) {
    const V dx = qx - in.x[j];
    const V dy = qy - in.y[j];
    V d = dx * dx + dy * dy;
    if constexpr (kOwn) {
      const M own = lane == static_cast<std::int32_t>(j - in.ownFirst);
      d = heldOutChoose(own, notADistance, d);
    }
    const M reached = d <= reach;
    if (!Ops::any(reached)) return true;
    const V z = heldOutBroadcast(in.z[j]);
    V w = d;
    if constexpr (kByDistance) w = Ops::sqrt(d);
    const V a = one / w;
    const V b = z / w;
    const M near = d < coincidence;
    const bool meetsCoincident = Ops::any(near & reached);
    M allDone = ~M{};
    for (std::size_t r = 0; r < kRadii; ++r) {
      M use = (d <= squaredRadius[r]) & ~done[r];
      if (meetsCoincident) {
        const M coincident = use & near;
        use &= ~near;
        coincidentZ[r] = heldOutChoose(coincident, z, coincidentZ[r]);
        done[r] |= coincident;
        allDone &= done[r];
      }
      weightSum[r] += heldOutKeep(use, a);
      weightedSum[r] += heldOutKeep(use, b);
      count[r] -= use;  // a lane of the mask is -1
    }
    return !meetsCoincident || Ops::any(~allDone);
  };

  const std::size_t n = in.count;
  std::size_t j = 0;
  bool going = true;
  if (in.positionsArePoints) {
    const std::size_t ownBegin = std::min(n, in.ownFirst);
    const std::size_t ownEnd = std::min(n, in.ownFirst + kHeldOutLanes);
    for (; going && j < ownBegin; ++j) going = addPoint.template operator()<false>(j);
    for (; going && j < ownEnd; ++j) going = addPoint.template operator()<true>(j);
  }
  for (; going && j < n; ++j) going = addPoint.template operator()<false>(j);

  for (std::size_t r = 0; r < kRadii; ++r) {
    std::memcpy(out.weightSum[r], &weightSum[r], sizeof(V));
    std::memcpy(out.weightedSum[r], &weightedSum[r], sizeof(V));
    std::memcpy(out.count[r], &count[r], sizeof(M));
    std::memcpy(out.coincidentZ[r], &coincidentZ[r], sizeof(V));
    std::memcpy(out.coincident[r], &done[r], sizeof(M));
  }
}

template <class Ops, std::size_t kRadii>
void sumHeldOutWithRadii(const HeldOutKernelInput& in, const Real* positionX, const Real* positionY,
                         HeldOutLaneSums& out) {
  if (in.byDistance) {
    sumHeldOutBlock<Ops, kRadii, true>(in, positionX, positionY, out);
  } else {
    sumHeldOutBlock<Ops, kRadii, false>(in, positionX, positionY, out);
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
