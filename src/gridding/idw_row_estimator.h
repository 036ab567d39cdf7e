// The inverse-distance estimator for the nodes of one row at a time, on the
// lane kernels. Every record it gives is the one estimateInverseDistance
// gives for that node, bit for bit; the one-node loop stays the reference,
// and it recomputes any node whose sums came near the real range, so that
// an overflow or a division by zero is raised exactly where that loop
// raises it.
//
// With a point index, each block of nodes takes only the points near it
// (in acceptance order, as the kernels need), and the sums are the same.
// With search options, each node takes the points its search finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "grid_save/node_record.h"
#include "gridding/idw_estimator.h"
#include "gridding/lane_kernel.h"
#include "gridding/neighbour_search.h"
#include "gridding/point_index.h"

namespace kartovan {

// A weight sum below which no step of the one-node loop over `input` can
// have overflowed or divided by zero; 0 when there is none.
Real inverseDistanceSafeWeightSum(const InverseDistanceInput& input);

// True when no difference, square or squared distance between the points of
// `input` and the positions (x[i], y[i]) can leave the real range (every
// coordinate below a bound B with 8 B^2 in range, a few roundings allowed).
bool inverseDistanceCoordinatesFit(const InverseDistanceInput& input, std::span<const Real> x,
                                   std::span<const Real> y);

class InverseDistanceRowEstimator {
 public:
  // `input` and the arrays it points to, and `index` (over the same
  // points), must outlive the estimator.
  explicit InverseDistanceRowEstimator(const InverseDistanceInput& input, LaneKernel kernel = fastestLaneKernel(),
                                       const PointIndex* index = nullptr, const PointSearchOptions& options = {});

  // Fills records[i] for the node at (nodeX[i], nodeY), in order, and
  // returns nodeX.size(); or, when estimateInverseDistance raises an error
  // for a node, stops there and returns that node's index (the records
  // before it are filled). `records` holds at least nodeX.size() entries.
  std::size_t estimateRow(std::span<const Real> nodeX, Real nodeY, std::span<NodeRecord> records);

 private:
  std::size_t estimateNodeByNode(std::span<const Real> nodeX, Real nodeY, std::span<NodeRecord> records) const;
  std::size_t estimateBySearch(std::span<const Real> nodeX, Real nodeY, std::span<NodeRecord> records);
  std::size_t estimateBlocksNearPoints(std::span<const Real> nodeX, Real nodeY, std::span<NodeRecord> records);
  void summarizeRow(Real nodeY);
  void selectPointsFor(Real nodeY);
  void selectPointsNear(Real xLow, Real xHigh, Real nodeY);
  void sumRowPoints(std::size_t first, std::size_t nodes);
  // Turns the sums of nodes [first, end) into records; the points summed
  // are `summed`, with which a node near the real range is recomputed.
  // Returns end, or the node that raised an error.
  std::size_t finishNodes(const InverseDistanceInput& summed, std::span<const Real> nodeX, Real nodeY,
                          std::size_t first, std::size_t end, std::span<NodeRecord> records) const;
  void prepareSums(std::span<const Real> nodeX);

  InverseDistanceInput input_;
  LaneKernel kernel_;
  double largestCoordinate_ = 0;  // of the control points, X or Y
  // A node whose weight sum stays below this cannot have overflowed in any
  // step of its loop.
  Real safeWeightSum_ = 0;

  const PointIndex* index_;
  std::optional<NeighbourSearch> search_;

  // Scratch space, reused from row to row.
  std::vector<std::uint64_t> near_, nearScratch_;  // a point's number above its place in the index
  int numberBits_ = 0;                             // the bits of the largest point number
  std::vector<Real> pointX_, pointY_, pointDySquared_, pointZ_;
  std::vector<std::uint32_t> mayCoincide_;
  LaneRowSummary summary_;  // of the points above, or bounds of it
  // Of all the points, for rows that take them all: made on first use.
  std::optional<LaneRowSummary> allPoints_;
  double yLeast_ = std::numeric_limits<double>::infinity();
  double yGreatest_ = -std::numeric_limits<double>::infinity();
  bool yNaN_ = false;
  std::vector<Real> nodeX_, weightSum_, weightedSum_, count_, coincidentZ_;
  std::vector<unsigned char> coincident_;
};

}  // namespace kartovan
