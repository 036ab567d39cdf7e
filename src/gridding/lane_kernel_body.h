// The body of every lane kernel, written once over a lane type V that
// supplies the vector operations (Vec, Mask, kLanes and the functions used
// below). A kernel's file includes this inside the target region of its
// instruction set, after all other headers, so the body is compiled for
// that instruction set alone; V is local to that file, so instantiations of
// different files never mix.
#pragma once

#include <cstddef>

#include "gridding/lane_kernel.h"

namespace kartovan {

// Two vectors of nodes per block share each point's loads and keep two
// independent chains of additions in flight.
template <class V, bool kByDistance>
void sumLaneBlocks(const LaneRowPoints& p, const Real* nodeX, std::size_t nodes, LaneSums out) {
  using Vec = typename V::Vec;
  using Mask = typename V::Mask;
  constexpr std::size_t kLanes = V::kLanes;
  static_assert(kLaneBlockMultiple % (2 * kLanes) == 0);

  const Vec squaredRadius = V::broadcast(p.squaredSearchRadius);
  const Vec coincidence = V::broadcast(p.coincidenceDistanceSquared);
  const Vec one = V::broadcast(1.0f);
  const Vec zero = V::broadcast(0.0f);

  for (std::size_t first = 0; first < nodes; first += 2 * kLanes) {
    const Vec x0 = V::load(nodeX + first);
    const Vec x1 = V::load(nodeX + first + kLanes);
    Vec weightSum0 = zero, weightSum1 = zero;
    Vec weightedSum0 = zero, weightedSum1 = zero;
    Vec count0 = zero, count1 = zero;
    Vec coincidentZ0 = zero, coincidentZ1 = zero;
    Mask done0 = V::noLanes(), done1 = V::noLanes();

    for (std::size_t j = 0; j < p.count; ++j) {
      const Vec px = V::broadcast(p.x[j]);
      const Vec dySquared = V::broadcast(p.dySquared[j]);
      const Vec dx0 = V::sub(x0, px);
      const Vec dx1 = V::sub(x1, px);
      const Vec d0 = V::add(V::mul(dx0, dx0), dySquared);
      const Vec d1 = V::add(V::mul(dx1, dx1), dySquared);
      // Not beyond the radius (a point exactly on it counts), in a lane that
      // no coincident point has ended yet.
      const Mask within0 = V::without(V::notGreater(d0, squaredRadius), done0);
      const Mask within1 = V::without(V::notGreater(d1, squaredRadius), done1);
      if (V::none(V::either(within0, within1))) continue;

      const Vec z = V::broadcast(p.z[j]);
      const Mask near0 = V::less(d0, coincidence);
      const Mask near1 = V::less(d1, coincidence);
      const Mask used0 = V::without(within0, near0);
      const Mask used1 = V::without(within1, near1);
      const Vec w0 = kByDistance ? V::sqrt(d0) : d0;
      const Vec w1 = kByDistance ? V::sqrt(d1) : d1;
      // A lane that does not use the point adds +0, which leaves its sum as
      // it is: the sums start at +0 and a rounded sum is -0 only when both
      // terms are, so no sum is ever -0.
      weightSum0 = V::add(weightSum0, V::keep(used0, V::div(one, w0)));
      weightSum1 = V::add(weightSum1, V::keep(used1, V::div(one, w1)));
      count0 = V::add(count0, V::keep(used0, one));
      count1 = V::add(count1, V::keep(used1, one));
      weightedSum0 = V::add(weightedSum0, V::keep(used0, V::div(z, w0)));
      weightedSum1 = V::add(weightedSum1, V::keep(used1, V::div(z, w1)));

      const Mask coincident0 = V::both(within0, near0);
      const Mask coincident1 = V::both(within1, near1);
      if (V::any(V::either(coincident0, coincident1))) {
        coincidentZ0 = V::select(coincident0, z, coincidentZ0);
        coincidentZ1 = V::select(coincident1, z, coincidentZ1);
        done0 = V::either(done0, coincident0);
        done1 = V::either(done1, coincident1);
        if (V::all(V::both(done0, done1))) break;
      }
    }

    V::store(out.weightSum + first, weightSum0);
    V::store(out.weightSum + first + kLanes, weightSum1);
    V::store(out.weightedSum + first, weightedSum0);
    V::store(out.weightedSum + first + kLanes, weightedSum1);
    V::store(out.count + first, count0);
    V::store(out.count + first + kLanes, count1);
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
