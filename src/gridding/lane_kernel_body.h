// The body of every lane kernel, written once over a lane type V that
// supplies the vector operations (Vec, Mask, Count, kLanes and the
// functions used below). A kernel's file includes this inside the target
// region of its instruction set, after all other headers, so the body is
// compiled for that instruction set alone; V is local to that file, so
// instantiations of different files never mix.
#pragma once

#include <cstddef>
#include <limits>

#include "gridding/lane_kernel.h"

namespace kartovan {

// Two vectors of nodes per block share each point's loads and keep two
// independent chains of additions in flight.
//
// Beside its two divisions a point costs a lane little: a lane that does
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
  using Mask = typename V::Mask;
  using Count = typename V::Count;
  constexpr std::size_t kLanes = V::kLanes;
  static_assert(kLaneBlockMultiple % (2 * kLanes) == 0);

  // No squared distance is NaN here, so "not beyond a NaN radius" (every
  // point) is "not beyond +infinity".
  const Real radius = p.squaredSearchRadius != p.squaredSearchRadius ? std::numeric_limits<Real>::infinity()
                                                                     : p.squaredSearchRadius;
  const Vec squaredRadius = V::broadcast(radius);
  const Vec coincidence = V::broadcast(p.coincidenceDistanceSquared);
  const Vec one = V::broadcast(1.0f);
  const Vec infinity = V::broadcast(std::numeric_limits<Real>::infinity());
  const Vec notANode = V::broadcast(std::numeric_limits<Real>::quiet_NaN());
  const Vec zero = V::broadcast(0.0f);

  for (std::size_t first = 0; first < nodes; first += 2 * kLanes) {
    Vec x0 = V::load(nodeX + first);
    Vec x1 = V::load(nodeX + first + kLanes);
    Vec weightSum0 = zero, weightSum1 = zero;
    Vec weightedSum0 = zero, weightedSum1 = zero;
    Count count0 = V::noCount(), count1 = V::noCount();
    Vec coincidentZ0 = zero, coincidentZ1 = zero;
    Mask done0 = V::noLanes(), done1 = V::noLanes();

    // Adds point j to the lanes within the radius; with kMayCoincide, also
    // ends the lanes it is coincident with. False when every lane has ended.
    const auto addPoint = [&]<bool kMayCoincide>(std::size_t j) {
      const Vec px = V::broadcast(p.x[j]);
      const Vec dySquared = V::broadcast(p.dySquared[j]);
      const Vec dx0 = V::sub(x0, px);
      const Vec dx1 = V::sub(x1, px);
      const Vec d0 = V::add(V::mul(dx0, dx0), dySquared);
      const Vec d1 = V::add(V::mul(dx1, dx1), dySquared);
      // A point exactly on the radius counts.
      const Mask within0 = V::lessOrEqual(d0, squaredRadius);
      const Mask within1 = V::lessOrEqual(d1, squaredRadius);
      if (V::none(V::either(within0, within1))) return true;

      const Vec z = V::broadcast(p.z[j]);
      Mask used0 = within0, used1 = within1;
      Mask coincident0 = V::noLanes(), coincident1 = V::noLanes();
      if constexpr (kMayCoincide) {
        const Mask near0 = V::less(d0, coincidence);
        const Mask near1 = V::less(d1, coincidence);
        used0 = V::without(within0, near0);
        used1 = V::without(within1, near1);
        coincident0 = V::both(within0, near0);
        coincident1 = V::both(within1, near1);
      }
      const Vec w0 = V::select(used0, kByDistance ? V::sqrt(d0) : d0, infinity);
      const Vec w1 = V::select(used1, kByDistance ? V::sqrt(d1) : d1, infinity);
      weightSum0 = V::add(weightSum0, V::div(one, w0));
      weightSum1 = V::add(weightSum1, V::div(one, w1));
      weightedSum0 = V::add(weightedSum0, V::div(z, w0));
      weightedSum1 = V::add(weightedSum1, V::div(z, w1));
      count0 = V::countIf(count0, used0);
      count1 = V::countIf(count1, used1);

      if constexpr (kMayCoincide) {
        if (V::any(V::either(coincident0, coincident1))) {
          coincidentZ0 = V::select(coincident0, z, coincidentZ0);
          coincidentZ1 = V::select(coincident1, z, coincidentZ1);
          x0 = V::select(coincident0, notANode, x0);
          x1 = V::select(coincident1, notANode, x1);
          done0 = V::either(done0, coincident0);
          done1 = V::either(done1, coincident1);
          if (V::all(V::both(done0, done1))) return false;
        }
      }
      return true;
    };

    std::size_t j = 0;
    for (std::size_t next = 0; next <= p.mayCoincideCount; ++next) {
      const std::size_t stretchEnd = next < p.mayCoincideCount ? p.mayCoincide[next] : p.count;
      for (; j < stretchEnd; ++j) addPoint.template operator()<false>(j);
      if (j == p.count) break;
      if (!addPoint.template operator()<true>(j++)) break;
    }

    V::store(out.weightSum + first, weightSum0);
    V::store(out.weightSum + first + kLanes, weightSum1);
    V::store(out.weightedSum + first, weightedSum0);
    V::store(out.weightedSum + first + kLanes, weightedSum1);
    V::storeCount(out.count + first, count0);
    V::storeCount(out.count + first + kLanes, count1);
    V::store(out.coincidentZ + first, coincidentZ0);
    V::store(out.coincidentZ + first + kLanes, coincidentZ1);
    V::storeMask(out.coincident + first, done0);
    V::storeMask(out.coincident + first + kLanes, done1);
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
