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

// The positions of kHalves vectors of lanes from firstLane, and per lane
// the point it is, or -1.
template <std::size_t kHalves>
struct HeldOutBlockPositions {
  HeldOutVec x[kHalves], y[kHalves];
  HeldOutMask own[kHalves];

  HeldOutBlockPositions(const HeldOutKernelInput& in, const Real* positionX, const Real* positionY,
                        std::size_t firstLane) {
    constexpr std::size_t kVectorLanes = sizeof(HeldOutVec) / sizeof(float);
    for (std::size_t h = 0; h < kHalves; ++h) {
      std::memcpy(&x[h], positionX + firstLane + h * kVectorLanes, sizeof(HeldOutVec));
      std::memcpy(&y[h], positionY + firstLane + h * kVectorLanes, sizeof(HeldOutVec));
      std::memcpy(&own[h], in.own + firstLane + h * kVectorLanes, sizeof(HeldOutMask));
    }
  }

  // The squared distances of half h's lanes from point j; with kOwn, NaN in
  // the lane that is j, which passes no radius test and no coincidence test:
  // that is how a position leaves its own point out. (An out parameter, not
  // a vector returned from a function the compiler may keep out of line.)
  template <class Ops, bool kOwn>
  void squaredDistance(const HeldOutKernelInput& in, std::size_t h, std::size_t j, HeldOutVec& d) const {
    const HeldOutVec dx = x[h] - in.x[j];
    const HeldOutVec dy = y[h] - in.y[j];
    d = dx * dx + dy * dy;
    if constexpr (kOwn) {
      d = Ops::choose(Ops::equal(own[h], static_cast<std::int32_t>(j)),
                      heldOutBroadcast(std::numeric_limits<Real>::quiet_NaN()), d);
    }
  }
};

// The squared radii in kRadii slots (the last radius fills the slots beyond
// the input's) and the largest of them.
template <std::size_t kRadii>
struct HeldOutRadii {
  HeldOutVec squared[kRadii];
  HeldOutVec reach;

  explicit HeldOutRadii(const HeldOutKernelInput& in) {
    Real largest = in.squaredRadii[0];
    for (std::size_t r = 0; r < kRadii; ++r) {
      const Real radius = in.squaredRadii[std::min(r, in.radiusCount - 1)];
      largest = std::max(largest, radius);
      squared[r] = heldOutBroadcast(radius);
    }
    reach = heldOutBroadcast(largest);
  }
};

// Calls take.template operator()<kOwn>(j) for the points j to take, in
// acceptance order, until it returns false; kOwn where j is the point that
// one of the `lanes` lanes from firstLane is, so that only those points pay
// for leaving it out.
template <class Take>
void takePointsInOrder(const HeldOutKernelInput& in, std::size_t firstLane, std::size_t lanes, const Take& take) {
  std::int64_t owned[kHeldOutLanes + 1];
  std::size_t ownedCount = 0;
  for (std::size_t k = 0; k < lanes; ++k) {
    if (in.own[firstLane + k] >= 0) owned[ownedCount++] = in.own[firstLane + k];
  }
  std::sort(owned, owned + ownedCount);
  owned[ownedCount] = std::numeric_limits<std::int64_t>::max();
  std::size_t next = 0;
  const std::size_t points = in.candidates != nullptr ? in.candidateCount : in.count;
  for (std::size_t c = 0; c < points; ++c) {
    const std::size_t j = in.candidates != nullptr ? in.candidates[c] : c;
    const auto signedJ = static_cast<std::int64_t>(j);
    bool isOwn = false;
    while (owned[next] <= signedJ) isOwn = owned[next++] == signedJ || isOwn;
    if (!(isOwn ? take.template operator()<true>(j) : take.template operator()<false>(j))) return;
  }
}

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
  constexpr std::size_t kPower = kByDistance ? kHeldOutByDistance : kHeldOutBySquaredDistance;
  const HeldOutBlockPositions<kHalves> positions(in, positionX, positionY, firstLane);

  const HeldOutRadii<kRadii> radii(in);
  const V* squaredRadius = radii.squared;
  const V reach = radii.reach;
  const V coincidence = heldOutBroadcast(in.coincidenceDistanceSquared);
  const V one = heldOutBroadcast(1.0f);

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
      positions.template squaredDistance<Ops, kOwn>(in, h, j, d[h]);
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

  takePointsInOrder(in, firstLane, kHalves * kVectorLanes, addPoint);

  for (std::size_t h = 0; h < kHalves; ++h) {
    const std::size_t first = firstLane + h * kVectorLanes;
    for (std::size_t r = 0; r < kRadii; ++r) {
      const C coincident = Ops::lanesOf(Ops::without(Ops::allLanes(), going[h][r]));
      std::memcpy(out.weightSum[kPower][r] + first, &weightSum[h][r], sizeof(V));
      std::memcpy(out.weightedSum[kPower][r] + first, &weightedSum[h][r], sizeof(V));
      std::memcpy(out.count[r] + first, &count[h][r], sizeof(C));
      std::memcpy(out.coincidentZ[r] + first, &coincidentZ[h][r], sizeof(V));
      std::memcpy(out.coincident[r] + first, &coincident, sizeof(C));
    }
  }
}

// The same sums where every squared radius is at least the coincidence
// distance squared, the usual case: a point within the coincidence distance
// of a lane is then within every radius, so a lane meets its coincident
// point at the same place for all radii, and one mask of the lanes still
// going, one coincident Z per lane, serve them all.
template <class Ops, std::size_t kRadii, bool kByDistance, std::size_t kHalves>
void sumHeldOutBlockWide(const HeldOutKernelInput& in, const Real* positionX, const Real* positionY,
                         std::size_t firstLane, HeldOutLaneSums& out) {
  using V = HeldOutVec;
  using C = HeldOutMask;
  using M = typename Ops::Mask;
  constexpr std::size_t kVectorLanes = sizeof(V) / sizeof(float);
  constexpr std::size_t kPower = kByDistance ? kHeldOutByDistance : kHeldOutBySquaredDistance;
  const HeldOutBlockPositions<kHalves> positions(in, positionX, positionY, firstLane);

  const HeldOutRadii<kRadii> radii(in);
  const V* squaredRadius = radii.squared;
  const V reach = radii.reach;
  const V coincidence = heldOutBroadcast(in.coincidenceDistanceSquared);
  const V one = heldOutBroadcast(1.0f);

  V weightSum[kHalves][kRadii] = {}, weightedSum[kHalves][kRadii] = {};
  C count[kHalves][kRadii] = {};
  M going[kHalves];
  V coincidentZ[kHalves] = {};
  for (M& mask : going) mask = Ops::allLanes();

  // Adds point j to every radius of every lane it reaches; false once every
  // lane has met a coincident point.
  const auto addPoint = [&]<bool kOwn>(std::size_t j) {
    V d[kHalves];
    M reached = Ops::noLanes();
    for (std::size_t h = 0; h < kHalves; ++h) {
      positions.template squaredDistance<Ops, kOwn>(in, h, j, d[h]);
      reached = Ops::either(reached, Ops::lessOrEqualWithin(going[h], d[h], reach));
    }
    if (!Ops::any(reached)) return true;
    const V z = heldOutBroadcast(in.z[j]);
    M near[kHalves];
    M anyNear = Ops::noLanes();
    for (std::size_t h = 0; h < kHalves; ++h) {
      near[h] = Ops::both(going[h], Ops::less(d[h], coincidence));
      anyNear = Ops::either(anyNear, near[h]);
    }
    if (Ops::any(anyNear)) {
      M stillGoing = Ops::noLanes();
      for (std::size_t h = 0; h < kHalves; ++h) {
        coincidentZ[h] = Ops::choose(near[h], z, coincidentZ[h]);
        going[h] = Ops::without(going[h], near[h]);
        stillGoing = Ops::either(stillGoing, going[h]);
      }
      if (!Ops::any(stillGoing)) return false;
    }
    for (std::size_t h = 0; h < kHalves; ++h) {
      V w = d[h];
      if constexpr (kByDistance) w = Ops::sqrt(d[h]);
      const V a = one / w;
      const V b = z / w;
      for (std::size_t r = 0; r < kRadii; ++r) {
        const M use = Ops::lessOrEqualWithin(going[h], d[h], squaredRadius[r]);
        weightSum[h][r] = Ops::addWhere(weightSum[h][r], use, a);
        weightedSum[h][r] = Ops::addWhere(weightedSum[h][r], use, b);
        count[h][r] = Ops::countWhere(count[h][r], use);
      }
    }
    return true;
  };

  takePointsInOrder(in, firstLane, kHalves * kVectorLanes, addPoint);

  for (std::size_t h = 0; h < kHalves; ++h) {
    const std::size_t first = firstLane + h * kVectorLanes;
    const C coincident = Ops::lanesOf(Ops::without(Ops::allLanes(), going[h]));
    for (std::size_t r = 0; r < kRadii; ++r) {
      std::memcpy(out.weightSum[kPower][r] + first, &weightSum[h][r], sizeof(V));
      std::memcpy(out.weightedSum[kPower][r] + first, &weightedSum[h][r], sizeof(V));
      std::memcpy(out.count[r] + first, &count[h][r], sizeof(C));
      std::memcpy(out.coincidentZ[r] + first, &coincidentZ[h], sizeof(V));
      std::memcpy(out.coincident[r] + first, &coincident, sizeof(C));
    }
  }
}

// Several radii that all exceed the coincidence distance, for one power or
// both, 16 positions at a time. Each point's squared distances (NaN in a
// lane that has met its coincident point) and the terms of each power are
// computed once. The four largest radii, which reach most points, add them
// as each point comes; for the smaller ones, in pairs (kPairs in all with
// those four, ascending), the points are kept in a buffer of a chunk of
// points, and each pair then adds in acceptance order only the points that
// some lane reaches within its larger radius. The radii are nested, so a
// point the larger radius of a pair misses is missed by the smaller one
// too; with the positions of a block close together, a point far from them
// skips the small radii. Each radius that takes a point costs a masked
// comparison, a masked addition to each sum and a count.
template <class Ops, std::size_t kPairs, bool kByDistance, bool kBySquaredDistance>
void sumHeldOutSweepBlock(const HeldOutKernelInput& in, const Real* positionX, const Real* positionY,
                          std::size_t firstLane, HeldOutLaneSums& out) {
  using V = HeldOutVec;
  using C = HeldOutMask;
  using M = typename Ops::Mask;
  constexpr std::size_t kChunk = 64;
  constexpr std::size_t kPowers = 2;
  constexpr bool kSums[kPowers] = {kByDistance, kBySquaredDistance};
  static_assert(2 * kPairs <= kHeldOutMaxRadii);
  const HeldOutBlockPositions<1> positions(in, positionX, positionY, firstLane);

  // The radii ascending, by their slots; an odd count has its largest twice.
  std::size_t slotOf[kHeldOutMaxRadii];
  for (std::size_t r = 0; r < in.radiusCount; ++r) {
    std::size_t k = r;
    for (; k > 0 && in.squaredRadii[slotOf[k - 1]] > in.squaredRadii[r]; --k) slotOf[k] = slotOf[k - 1];
    slotOf[k] = r;
  }
  Real radius[2 * kPairs];
  for (std::size_t r = 0; r < 2 * kPairs; ++r) radius[r] = in.squaredRadii[slotOf[std::min(r, in.radiusCount - 1)]];
  const V reach = heldOutBroadcast(radius[2 * kPairs - 1]);
  const V coincidence = heldOutBroadcast(in.coincidenceDistanceSquared);
  const V one = heldOutBroadcast(1.0f);
  const V notADistance = heldOutBroadcast(std::numeric_limits<Real>::quiet_NaN());

  V weightSum[kPowers][2 * kPairs] = {}, weightedSum[kPowers][2 * kPairs] = {};
  C count[2 * kPairs] = {};
  M going = Ops::allLanes();  // the lanes that have met no coincident point
  V coincidentZ = {};

  // A point: the lanes' squared distances, NaN in the lanes that have
  // stopped (no radius test passes it), and the terms.
  struct Term {
    V distance;
    V weight[kPowers], weighted[kPowers];
  };
  Term terms[kChunk];
  // Per pair of the smaller radii, the chunk's points it takes (not bytes,
  // which the compiler would have to assume alias the counts and the
  // input).
  constexpr std::size_t kListedPairs = kPairs - 2;
  std::uint16_t members[kListedPairs + 1][kChunk];
  std::size_t memberCount[kListedPairs + 1] = {};
  std::size_t filled = 0;

  // Adds the chunk's points given by pointOf(0 .. points - 1) to the sums
  // of kGroup radii from `first`.
  const auto addToGroup = [&]<std::size_t kGroup>(std::size_t first, std::size_t points, const auto& pointOf) {
    V bound[kGroup], sum[kPowers][kGroup], weightedTotal[kPowers][kGroup];
    C counted[kGroup];
    for (std::size_t k = 0; k < kGroup; ++k) {
      bound[k] = heldOutBroadcast(radius[first + k]);
      for (std::size_t power = 0; power < kPowers; ++power) {
        sum[power][k] = weightSum[power][first + k];
        weightedTotal[power][k] = weightedSum[power][first + k];
      }
      counted[k] = count[first + k];
    }
    for (std::size_t m = 0; m < points; ++m) {
      const std::size_t s = pointOf(m);
      const Term& term = terms[s];
      for (std::size_t k = 0; k < kGroup; ++k) {
        const M use = Ops::lessOrEqual(term.distance, bound[k]);
        for (std::size_t power = 0; power < kPowers; ++power) {
          if (!kSums[power]) continue;
          sum[power][k] = Ops::addWhere(sum[power][k], use, term.weight[power]);
          weightedTotal[power][k] = Ops::addWhere(weightedTotal[power][k], use, term.weighted[power]);
        }
        counted[k] = Ops::countWhere(counted[k], use);
      }
    }
    for (std::size_t k = 0; k < kGroup; ++k) {
      for (std::size_t power = 0; power < kPowers; ++power) {
        weightSum[power][first + k] = sum[power][k];
        weightedSum[power][first + k] = weightedTotal[power][k];
      }
      count[first + k] = counted[k];
    }
  };

  const auto addChunk = [&] {
    for (std::size_t p = 0; p < kListedPairs; ++p) {
      addToGroup.template operator()<2>(2 * p, memberCount[p], [&](std::size_t m) { return members[p][m]; });
      memberCount[p] = 0;
    }
    filled = 0;
  };

  // The sums of the largest radii, which take every point as it comes.
  constexpr std::size_t kTop = 2 * (kPairs - kListedPairs);
  constexpr std::size_t kFirstTop = 2 * kListedPairs;
  V topBound[kTop], topSum[kPowers][kTop] = {}, topWeighted[kPowers][kTop] = {};
  C topCount[kTop] = {};
  for (std::size_t k = 0; k < kTop; ++k) topBound[k] = heldOutBroadcast(radius[kFirstTop + k]);

  // Adds point j to the largest radii and puts it in the chunk; false once
  // every lane has met a coincident point (the point that ends the last
  // lanes adds nothing).
  const auto takePoint = [&]<bool kOwn>(std::size_t j) {
    V d;
    positions.template squaredDistance<Ops, kOwn>(in, 0, j, d);
    if (!Ops::any(Ops::lessOrEqualWithin(going, d, reach))) return true;
    const V z = heldOutBroadcast(in.z[j]);
    // Within the coincidence distance is within every radius.
    const M near = Ops::both(going, Ops::less(d, coincidence));
    if (Ops::any(near)) {
      coincidentZ = Ops::choose(near, z, coincidentZ);
      going = Ops::without(going, near);
      if (!Ops::any(going)) return false;
    }
    Term term{};
    term.distance = Ops::choose(going, d, notADistance);
    if constexpr (kByDistance) {
      const V w = Ops::sqrt(d);
      term.weight[kHeldOutByDistance] = one / w;
      term.weighted[kHeldOutByDistance] = z / w;
    }
    if constexpr (kBySquaredDistance) {
      term.weight[kHeldOutBySquaredDistance] = one / d;
      term.weighted[kHeldOutBySquaredDistance] = z / d;
    }
    for (std::size_t k = 0; k < kTop; ++k) {
      const M use = Ops::lessOrEqual(term.distance, topBound[k]);
      for (std::size_t power = 0; power < kPowers; ++power) {
        if (!kSums[power]) continue;
        topSum[power][k] = Ops::addWhere(topSum[power][k], use, term.weight[power]);
        topWeighted[power][k] = Ops::addWhere(topWeighted[power][k], use, term.weighted[power]);
      }
      topCount[k] = Ops::countWhere(topCount[k], use);
    }
    if constexpr (kListedPairs == 0) return true;
    terms[filled] = term;
    // The listed pairs that take the point: those whose larger radius some
    // lane reaches. Appended without branches, which would go either way at
    // random.
    for (std::size_t p = 0; p < kListedPairs; ++p) {
      members[p][memberCount[p]] = static_cast<std::uint16_t>(filled);
      memberCount[p] += static_cast<std::size_t>(
          Ops::any(Ops::lessOrEqualWithin(going, d, heldOutBroadcast(radius[2 * p + 1]))));
    }
    if (++filled == kChunk) addChunk();
    return true;
  };
  takePointsInOrder(in, firstLane, sizeof(V) / sizeof(float), takePoint);
  addChunk();
  for (std::size_t k = 0; k < kTop; ++k) {
    for (std::size_t power = 0; power < kPowers; ++power) {
      weightSum[power][kFirstTop + k] = topSum[power][k];
      weightedSum[power][kFirstTop + k] = topWeighted[power][k];
    }
    count[kFirstTop + k] = topCount[k];
  }

  const C coincident = Ops::lanesOf(Ops::without(Ops::allLanes(), going));
  for (std::size_t r = 0; r < in.radiusCount; ++r) {
    const std::size_t slot = slotOf[r];
    for (std::size_t power = 0; power < kPowers; ++power) {
      std::memcpy(out.weightSum[power][slot] + firstLane, &weightSum[power][r], sizeof(V));
      std::memcpy(out.weightedSum[power][slot] + firstLane, &weightedSum[power][r], sizeof(V));
    }
    std::memcpy(out.count[slot] + firstLane, &count[r], sizeof(C));
    std::memcpy(out.coincidentZ[slot] + firstLane, &coincidentZ, sizeof(V));
    std::memcpy(out.coincident[slot] + firstLane, &coincident, sizeof(C));
  }
}

template <class Ops, std::size_t kRadii, bool kByDistance>
void sumHeldOutWithRadii(const HeldOutKernelInput& in, bool wide, const Real* positionX, const Real* positionY,
                         HeldOutLaneSums& out) {
  constexpr std::size_t kVectorLanes = sizeof(HeldOutVec) / sizeof(float);
  constexpr std::size_t kHalves = kRadii <= 2 ? 2 : 1;
  static_assert(kHeldOutLanes == 2 * kVectorLanes);
  for (std::size_t first = 0; first < kHeldOutLanes; first += kHalves * kVectorLanes) {
    if constexpr (kRadii <= 2) {
      if (wide) {
        sumHeldOutBlockWide<Ops, kRadii, kByDistance, kHalves>(in, positionX, positionY, first, out);
        continue;
      }
    }
    sumHeldOutBlock<Ops, kRadii, kByDistance, kHalves>(in, positionX, positionY, first, out);
  }
}

// One power: the fewest radii slots that hold the input's radii (the last
// radius fills the slots beyond them), so a single radius keeps its sums in
// registers.
template <class Ops, bool kByDistance>
void sumHeldOutOfPower(const HeldOutKernelInput& in, bool wide, const Real* positionX, const Real* positionY,
                       HeldOutLaneSums& out) {
  if (in.radiusCount <= 1) {
    sumHeldOutWithRadii<Ops, 1, kByDistance>(in, wide, positionX, positionY, out);
  } else if (in.radiusCount <= 2) {
    sumHeldOutWithRadii<Ops, 2, kByDistance>(in, wide, positionX, positionY, out);
  } else if (in.radiusCount <= 4) {
    sumHeldOutWithRadii<Ops, 4, kByDistance>(in, wide, positionX, positionY, out);
  } else {
    sumHeldOutWithRadii<Ops, kHeldOutMaxRadii, kByDistance>(in, wide, positionX, positionY, out);
  }
}

template <class Ops, bool kByDistance, bool kBySquaredDistance>
void sumHeldOutSweep(const HeldOutKernelInput& in, const Real* positionX, const Real* positionY,
                     HeldOutLaneSums& out) {
  constexpr std::size_t kVectorLanes = sizeof(HeldOutVec) / sizeof(float);
  for (std::size_t first = 0; first < kHeldOutLanes; first += kVectorLanes) {
    if (in.radiusCount <= 4) {
      sumHeldOutSweepBlock<Ops, 2, kByDistance, kBySquaredDistance>(in, positionX, positionY, first, out);
    } else if (in.radiusCount <= 6) {
      sumHeldOutSweepBlock<Ops, 3, kByDistance, kBySquaredDistance>(in, positionX, positionY, first, out);
    } else {
      sumHeldOutSweepBlock<Ops, 4, kByDistance, kBySquaredDistance>(in, positionX, positionY, first, out);
    }
  }
}

// Three radii or more, all beyond the coincidence distance, take the sweep;
// otherwise each power is summed on its own.
template <class Ops>
void sumHeldOut(const HeldOutKernelInput& in, const Real* positionX, const Real* positionY, HeldOutLaneSums& out) {
  const bool wide =
      in.coincidenceDistanceSquared <= *std::min_element(in.squaredRadii, in.squaredRadii + in.radiusCount);
  if (wide && in.radiusCount > 2) {
    if (in.byDistance && in.bySquaredDistance) {
      sumHeldOutSweep<Ops, true, true>(in, positionX, positionY, out);
    } else if (in.byDistance) {
      sumHeldOutSweep<Ops, true, false>(in, positionX, positionY, out);
    } else {
      sumHeldOutSweep<Ops, false, true>(in, positionX, positionY, out);
    }
    return;
  }
  if (in.byDistance) sumHeldOutOfPower<Ops, true>(in, wide, positionX, positionY, out);
  if (in.bySquaredDistance) sumHeldOutOfPower<Ops, false>(in, wide, positionX, positionY, out);
}

}  // namespace

}  // namespace kartovan
