// The points one inverse-distance node uses, under the search options, and
// its estimate from them.
//
// Contract of find(): over every accepted point within the search radius of
// the node (the one-node loop's test: the rounded squared distance not
// beyond the squared radius), leaving out the point `excluded` if given:
//  1. the first of them in acceptance order that is coincident with the
//     node (rounded squared distance below the coincidence distance
//     squared) is the node's point, whatever the options say;
//  2. otherwise, with maxPoints, the maxPoints nearest (rounded squared
//     distance, ties by acceptance order) are kept;
//  3. the node is undefined when fewer than minPoints are kept, or, with
//     sectors, when a sector holds fewer than minPerSector of them; the
//     sectors are half-open angles [k 360/S, (k+1) 360/S) of the point's
//     offset from the node, counted counter-clockwise from +X (a point on
//     the node itself is in sector 0);
//  4. the points kept are given in acceptance order.
// estimate() sums those points with the one-node loop, so a node gets bit
// for bit what that loop gives over the same points, and its errors.
// With an index the same points come out as without one, at the cost of
// the points near the node. A search keeps scratch space: one per thread.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "dialogue/program_state.h"
#include "grid_save/node_record.h"
#include "gridding/idw_estimator.h"
#include "gridding/point_index.h"

namespace kartovan {

struct Neighbours {
  std::optional<std::uint32_t> coincident;  // the coincident point, which alone gives the node
  bool undefined = false;                   // the options leave the node undefined
  std::vector<std::uint32_t> used;          // positions in acceptance order (0 is the first point)
};

class NeighbourSearch {
 public:
  // `points` (and its arrays) and `index` must outlive the search; the
  // index, when given, is over the same points.
  NeighbourSearch(const InverseDistanceInput& points, const PointSearchOptions& options,
                  const PointIndex* index = nullptr);

  void find(Real nodeX, Real nodeY, std::optional<std::uint32_t> excluded, Neighbours& out);

  NodeRecord estimate(Real nodeX, Real nodeY, std::optional<std::uint32_t> excluded = std::nullopt);

 private:
  // A point within the radius: its squared distance's bits above its
  // index. As the squared distance is never negative, ordering the keys
  // orders the points by distance, then acceptance order.
  static std::uint32_t indexOf(std::uint64_t key) { return static_cast<std::uint32_t>(key); }
  static Real squaredDistanceOf(std::uint64_t key) { return std::bit_cast<Real>(static_cast<std::uint32_t>(key >> 32)); }

  // Fills near_ with the key of every point within the radius, in no set
  // order.
  void gatherWithinRadius(Real nodeX, Real nodeY);
  // True when the index gives this node's points (no distance near it can
  // leave the real range).
  bool indexServes(Real nodeX, Real nodeY) const;
  std::optional<std::uint32_t> firstCoincidentNear(Real nodeX, Real nodeY, std::optional<std::uint32_t> excluded) const;
  bool sectorsShort(Real nodeX, Real nodeY, const std::vector<std::uint32_t>& used) const;

  InverseDistanceInput points_;
  PointSearchOptions options_;
  const PointIndex* index_;
  double largestCoordinate_ = 0;
  std::vector<std::uint64_t> near_;
  Neighbours found_;
  std::vector<Real> usedX_, usedY_, usedZ_;
};

// The sector, 0 to sectors - 1, of a point whose offset from the node is
// (offsetX, offsetY); `sectors` is 4 or 8.
int sectorOf(Real offsetX, Real offsetY, int sectors);

}  // namespace kartovan
