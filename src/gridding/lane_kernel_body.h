// The body of every lane kernel, written once over a lane type V that
// supplies the vector operations (Vec, Mask, Count, kLanes and the
// functions used below). A kernel's file includes this inside the target
// region of its instruction set, after all other headers, so the body is
// compiled for that instruction set alone; V is local to that file, so
// instantiations of different files never mix.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "gridding/fused_quotient.h"
#include "gridding/lane_kernel.h"

namespace kartovan {

// An upper bound of the squared distance of every lane that uses a point
// of the row: the squared radius, or what the coordinates allow when that
// is smaller (|dx| is at most the largest |node X| plus the largest |point
// X|; the factors cover the roundings with room to spare). NaN when a
// coordinate is NaN.
inline double squaredDistanceBound(const LaneRowPoints& p, const Real* nodeX, std::size_t nodes, Real radius) {
  double nodeExtent = 0;
  for (std::size_t i = 0; i < nodes; ++i) {
    const double magnitude = std::fabs(static_cast<double>(nodeX[i]));
    if (!(magnitude <= nodeExtent)) nodeExtent = magnitude;
  }
  const double dx = (nodeExtent + p.summary.xMagnitude()) * (1 + 0x1p-20);
  const double bound = (dx * dx + p.summary.dySquaredGreatest) * (1 + 0x1p-20);
  return bound < radius ? bound : static_cast<double>(radius);
}

// True when every squared distance the kernel rounds between a node of
// nodeX[0 .. nodes) and a point of the row is within the radius: then every
// lane uses every point that cannot coincide. The factors cover the
// roundings of the difference, its square and the sum, with room to spare.
inline bool blockReachesEveryPoint(const LaneRowSummary& e, const Real* nodeX, std::size_t nodes, Real radius) {
  double least = nodeX[0], greatest = nodeX[0];
  for (std::size_t i = 0; i < nodes; ++i) {
    const double x = nodeX[i];
    if (!(x >= least)) least = x;
    if (!(x <= greatest)) greatest = x;
  }
  if (e.xLeast != e.xLeast) return false;  // a NaN coordinate
  const double dx = std::max({greatest - e.xLeast, e.xGreatest - least, 0.0});
  const double bound = (dx * dx * (1 + 0x1p-20) + e.dySquaredGreatest) * (1 + 0x1p-20);
  return bound <= static_cast<double>(radius);
}

// The range of Z whose quotients the fused steps give exactly in this row.
// A lane uses a point only with a squared distance d of at least the
// coincidence distance squared (a point that may coincide ends the lanes
// below it; the others have dy^2, a lower bound of d, at least that) and at
// most squaredDistanceBound; w is d or its square root, and the rounded
// square root is monotonic.
template <bool kByDistance>
FusedQuotientRange fusedQuotientRangeOfRow(const LaneRowPoints& p, const Real* nodeX, std::size_t nodes,
                                           Real radius) {
  const double dLeast = p.coincidenceDistanceSquared;
  const double dGreatest = squaredDistanceBound(p, nodeX, nodes, radius);
  if (!kByDistance) return fusedQuotientRange(dLeast, dGreatest);
  return fusedQuotientRange(std::sqrt(static_cast<Real>(dLeast)), std::sqrt(dGreatest) * (1 + 0x1p-20));
}

// The constants of a row, in registers of V.
template <class V>
struct LaneRowConstants {
  typename V::Vec squaredRadius, coincidence, one, infinity, notANode;
  FusedQuotientRange fused;
};

// What a block of two vectors of nodes gathers over the points, apart from
// what only a point that may coincide changes (LaneBlockEnds): kept apart so
// that the loop over the other points holds in registers what it uses.
template <class V>
struct LaneBlockSums {
  typename V::Vec x0, x1, weightSum0, weightSum1, weightedSum0, weightedSum1;
  typename V::Count count0, count1;
};

template <class V>
struct LaneBlockEnds {
  typename V::Vec coincidentZ0, coincidentZ1;
  typename V::Mask done0, done1;
};

// Adds 1/w and Z/w of the point to the sums of both vectors, where w is the
// lane's divisor, or +infinity in a lane that does not use the point; with
// kFused, Z/w comes from 1/w and the finite divisor (fused_quotient.h).
template <class V, bool kFused>
inline void addTerms(const LaneRowConstants<V>& k, typename V::Vec z, typename V::Vec divisor0, typename V::Vec w0,
                     typename V::Vec divisor1, typename V::Vec w1, LaneBlockSums<V>& b) {
  const typename V::Vec r0 = V::div(k.one, w0);
  const typename V::Vec r1 = V::div(k.one, w1);
  b.weightSum0 = V::add(b.weightSum0, r0);
  b.weightSum1 = V::add(b.weightSum1, r1);
  if constexpr (kFused) {
    b.weightedSum0 = V::add(b.weightedSum0, fusedQuotient<V>(z, divisor0, r0));
    b.weightedSum1 = V::add(b.weightedSum1, fusedQuotient<V>(z, divisor1, r1));
  } else {
    b.weightedSum0 = V::add(b.weightedSum0, V::div(z, w0));
    b.weightedSum1 = V::add(b.weightedSum1, V::div(z, w1));
  }
}

// Adds point j to the lanes of the block within the radius; with
// kMayCoincide, also ends the lanes it is coincident with; with kFused, its
// quotients come from the reciprocals (the point's Z must be in the row's
// FusedQuotientRange); with kEveryLane, to every lane without a test and
// without counting it (the point is within the radius of every lane, none
// of which has ended, and cannot coincide). False when every lane has ended.
template <class V, bool kByDistance, bool kMayCoincide, bool kFused, bool kEveryLane = false>
inline bool addPointToBlock(const LaneRowPoints& p, std::size_t j, const LaneRowConstants<V>& k,
                            LaneBlockSums<V>& b, LaneBlockEnds<V>* ends) {
  using Vec = typename V::Vec;
  using Mask = typename V::Mask;
  const Vec px = V::broadcast(p.x[j]);
  const Vec dySquared = V::broadcast(p.dySquared[j]);
  const Vec dx0 = V::sub(b.x0, px);
  const Vec dx1 = V::sub(b.x1, px);
  const Vec d0 = V::add(V::mul(dx0, dx0), dySquared);
  const Vec d1 = V::add(V::mul(dx1, dx1), dySquared);
  if constexpr (kEveryLane) {
    static_assert(!kMayCoincide);
    const Vec z = V::broadcast(p.z[j]);
    const Vec w0 = kByDistance ? V::sqrt(d0) : d0;
    const Vec w1 = kByDistance ? V::sqrt(d1) : d1;
    addTerms<V, kFused>(k, z, w0, w0, w1, w1, b);
    return true;
  }
  // A point exactly on the radius counts.
  const Mask within0 = V::lessOrEqual(d0, k.squaredRadius);
  const Mask within1 = V::lessOrEqual(d1, k.squaredRadius);
  if (V::none(V::either(within0, within1))) return true;

  const Vec z = V::broadcast(p.z[j]);
  Mask used0 = within0, used1 = within1;
  Mask coincident0 = V::noLanes(), coincident1 = V::noLanes();
  if constexpr (kMayCoincide) {
    const Mask near0 = V::less(d0, k.coincidence);
    const Mask near1 = V::less(d1, k.coincidence);
    used0 = V::without(within0, near0);
    used1 = V::without(within1, near1);
    coincident0 = V::both(within0, near0);
    coincident1 = V::both(within1, near1);
  }
  const Vec divisor0 = kByDistance ? V::sqrt(d0) : d0;
  const Vec divisor1 = kByDistance ? V::sqrt(d1) : d1;
  const Vec w0 = V::select(used0, divisor0, k.infinity);
  const Vec w1 = V::select(used1, divisor1, k.infinity);
  addTerms<V, kFused>(k, z, divisor0, w0, divisor1, w1, b);
  b.count0 = V::countIf(b.count0, used0);
  b.count1 = V::countIf(b.count1, used1);

  if constexpr (kMayCoincide) {
    if (V::any(V::either(coincident0, coincident1))) {
      ends->coincidentZ0 = V::select(coincident0, z, ends->coincidentZ0);
      ends->coincidentZ1 = V::select(coincident1, z, ends->coincidentZ1);
      b.x0 = V::select(coincident0, k.notANode, b.x0);
      b.x1 = V::select(coincident1, k.notANode, b.x1);
      ends->done0 = V::either(ends->done0, coincident0);
      ends->done1 = V::either(ends->done1, coincident1);
      if (V::all(V::both(ends->done0, ends->done1))) return false;
    }
  }
  return true;
}

// Adds points first to last - 1, none of which may coincide, to the block;
// in a kernel with FMA, with kCheckEach, only up to the first point whose Z
// the fused steps do not take (without it, the row's points all have such
// a Z); with kEveryLane, to every lane untested (see addPointToBlock),
// counted once at the end. Returns where it stopped. A function of its own,
// whose loop has no other way through, so that it holds the block's sums
// and the constants in registers (copies of its own) rather than in memory.
template <class V, bool kByDistance, bool kCheckEach, bool kEveryLane>
[[gnu::noinline]] std::size_t addPointsThatCannotCoincide(const LaneRowPoints& p, std::size_t first, std::size_t last,
                                                          const LaneRowConstants<V>& constants,
                                                          LaneBlockSums<V>& block) {
  // With weights 1/d^2 and a radius test per lane, the fused steps cost
  // more than the division they save (the multiply-adds, not the divider,
  // bound the loop), so there the kernel divides twice.
  constexpr bool kFused = V::kFusedQuotient && (kByDistance || kEveryLane);
  const LaneRowConstants<V> k = constants;
  LaneBlockSums<V> b = block;
  std::size_t j = first;
  for (; j < last; ++j) {
    if constexpr (kFused && kCheckEach) {
      if (!k.fused.admits(p.z[j])) break;
    }
    addPointToBlock<V, kByDistance, false, kFused, kEveryLane>(p, j, k, b, nullptr);
  }
  if constexpr (kEveryLane) {
    b.count0 = V::countAll(b.count0, static_cast<int>(j - first));
    b.count1 = V::countAll(b.count1, static_cast<int>(j - first));
  }
  block = b;
  return j;
}

// addPointsThatCannotCoincide with its template arguments chosen at run time.
template <class V, bool kByDistance>
std::size_t addPointsThatCannotCoincide(const LaneRowPoints& p, std::size_t first, std::size_t last,
                                        const LaneRowConstants<V>& k, LaneBlockSums<V>& b, bool checkEach,
                                        bool everyLane) {
  if (everyLane) {
    return checkEach ? addPointsThatCannotCoincide<V, kByDistance, true, true>(p, first, last, k, b)
                     : addPointsThatCannotCoincide<V, kByDistance, false, true>(p, first, last, k, b);
  }
  return checkEach ? addPointsThatCannotCoincide<V, kByDistance, true, false>(p, first, last, k, b)
                   : addPointsThatCannotCoincide<V, kByDistance, false, false>(p, first, last, k, b);
}

// Adds point j, one that may coincide, to the block; false when every lane has ended.
template <class V, bool kByDistance>
bool addPointThatMayCoincide(const LaneRowPoints& p, std::size_t j, const LaneRowConstants<V>& k,
                             LaneBlockSums<V>& b, LaneBlockEnds<V>& ends) {
  if constexpr (V::kFusedQuotient) {
    if (k.fused.admits(p.z[j])) return addPointToBlock<V, kByDistance, true, true>(p, j, k, b, &ends);
  }
  return addPointToBlock<V, kByDistance, true, false>(p, j, k, b, &ends);
}

// Two vectors of nodes per block share each point's loads and keep two
// independent chains of additions in flight.
//
// Beside its divisions (two, or one where a kernel with FMA fuses: see
// fused_quotient.h and addPointsThatCannotCoincide) a point costs a lane
// little: a lane that does
// not use the point divides by +infinity, which adds exactly +0 to its
// weight sum and a zero to its weighted sum, and leaves both as they are
// (the sums start at +0 and a rounded sum is -0 only when both terms are,
// so no sum is ever -0). Only the points whose dy^2 lies below the
// coincidence distance can be coincident with a node of the row (a squared
// distance is never below dy^2), so only they are tested for it. A lane
// that met its coincident point gets a NaN node X, which no later point's
// radius test passes.
template <class V, bool kByDistance>
void sumLaneBlocks(const LaneRowPoints& p, const Real* nodeX, std::size_t nodes, LaneSums out) {
  using Vec = typename V::Vec;
  constexpr std::size_t kLanes = V::kLanes;
  static_assert(kLaneBlockMultiple % (2 * kLanes) == 0);

  // No squared distance is NaN here, so "not beyond a NaN radius" (every
  // point) is "not beyond +infinity".
  const Real radius = p.squaredSearchRadius != p.squaredSearchRadius ? std::numeric_limits<Real>::infinity()
                                                                     : p.squaredSearchRadius;
  LaneRowConstants<V> k;
  k.squaredRadius = V::broadcast(radius);
  k.coincidence = V::broadcast(p.coincidenceDistanceSquared);
  k.one = V::broadcast(1.0f);
  k.infinity = V::broadcast(std::numeric_limits<Real>::infinity());
  k.notANode = V::broadcast(std::numeric_limits<Real>::quiet_NaN());
  bool everyZFused = false;
  if constexpr (V::kFusedQuotient) {
    k.fused = fusedQuotientRangeOfRow<kByDistance>(p, nodeX, nodes, radius);
    // Every Z is +0 or has a magnitude the range takes (an empty range takes no +0).
    everyZFused = k.fused.positiveZero && p.summary.zWithin(k.fused.least, k.fused.greatest);
  }
  const Vec zero = V::broadcast(0.0f);

  for (std::size_t first = 0; first < nodes; first += 2 * kLanes) {
    const bool reachesEveryPoint = blockReachesEveryPoint(p.summary, nodeX + first, 2 * kLanes, radius);
    LaneBlockSums<V> b{V::load(nodeX + first), V::load(nodeX + first + kLanes), zero, zero, zero, zero,
                       V::noCount(), V::noCount()};
    LaneBlockEnds<V> ends{zero, zero, V::noLanes(), V::noLanes()};

    std::size_t j = 0;
    for (std::size_t next = 0; next <= p.mayCoincideCount; ++next) {
      const std::size_t stretchEnd = next < p.mayCoincideCount ? p.mayCoincide[next] : p.count;
      // Once a lane has ended, its NaN X must meet the radius test again.
      const bool everyLane = reachesEveryPoint && V::none(V::either(ends.done0, ends.done1));
      while (j < stretchEnd) {
        j = addPointsThatCannotCoincide<V, kByDistance>(p, j, stretchEnd, k, b, !everyZFused, everyLane);
        if (j < stretchEnd) addPointToBlock<V, kByDistance, false, false>(p, j++, k, b, nullptr);
      }
      if (j == p.count) break;
      if (!addPointThatMayCoincide<V, kByDistance>(p, j++, k, b, ends)) break;
    }

    V::store(out.weightSum + first, b.weightSum0);
    V::store(out.weightSum + first + kLanes, b.weightSum1);
    V::store(out.weightedSum + first, b.weightedSum0);
    V::store(out.weightedSum + first + kLanes, b.weightedSum1);
    V::storeCount(out.count + first, b.count0);
    V::storeCount(out.count + first + kLanes, b.count1);
    V::store(out.coincidentZ + first, ends.coincidentZ0);
    V::store(out.coincidentZ + first + kLanes, ends.coincidentZ1);
    V::storeMask(out.coincident + first, ends.done0);
    V::storeMask(out.coincident + first + kLanes, ends.done1);
  }
}

template <class V>
void sumLaneRow(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums) {
  if (points.weightByDistance) {
    sumLaneBlocks<V, true>(points, nodeX, nodes, sums);
  } else {
    sumLaneBlocks<V, false>(points, nodeX, nodes, sums);
  }
}

}  // namespace kartovan
