#include "gridding/held_out_estimator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "dialogue/run_control.h"
#include "fields/program_error.h"
#include "gridding/held_out_kernel.h"
#include "gridding/idw_row_estimator.h"
#include "gridding/point_index.h"
#include "gridding/point_number_set.h"
#include "gridding/processor_count.h"

namespace kartovan {

namespace {

// The most blocks a thread takes at a time: enough that taking them costs
// little, few enough that the threads end together.
constexpr std::size_t kMostBlocksPerClaim = 16;

// Below this many point-position-radius evaluations starting threads costs
// more than it saves.
constexpr double kWorkWorthThreads = 4e6;

// The variants that share one pass of the kernel: up to kHeldOutMaxRadii
// radii and the powers that any of them is asked with, so that the
// distances and the terms are computed once for all of them.
struct KernelPass {
  bool byDistance = false;
  bool bySquaredDistance = false;
  std::vector<Real> squaredRadii;
  // Per variant of the pass: its index, its radius slot and its power.
  struct Slot {
    std::size_t variant;
    std::size_t radius;
    std::size_t power;
  };
  std::vector<Slot> slots;
};

std::vector<KernelPass> kernelPassesFor(std::span<const EstimatorVariant> variants) {
  std::vector<KernelPass> passes;
  for (std::size_t v = 0; v < variants.size(); ++v) {
    const EstimatorVariant& variant = variants[v];
    KernelPass* pass = nullptr;
    std::size_t slot = 0;
    for (std::size_t p = 0; p < passes.size() && pass == nullptr; ++p) {
      const std::vector<Real>& radii = passes[p].squaredRadii;
      const auto found = std::find(radii.begin(), radii.end(), variant.squaredSearchRadius);
      if (found != radii.end()) {
        pass = &passes[p];
        slot = static_cast<std::size_t>(found - radii.begin());
      }
    }
    if (pass == nullptr) {
      if (passes.empty() || passes.back().squaredRadii.size() == kHeldOutMaxRadii) passes.emplace_back();
      pass = &passes.back();
      slot = pass->squaredRadii.size();
      pass->squaredRadii.push_back(variant.squaredSearchRadius);
    }
    (variant.weightByDistance ? pass->byDistance : pass->bySquaredDistance) = true;
    pass->slots.push_back(
        {v, slot, variant.weightByDistance ? kHeldOutByDistance : kHeldOutBySquaredDistance});
  }
  return passes;
}

InverseDistanceInput inputFor(const HeldOutRequest& request, const EstimatorVariant& variant) {
  InverseDistanceInput input;
  input.x = request.x;
  input.y = request.y;
  input.z = request.z;
  input.squaredSearchRadius = variant.squaredSearchRadius;
  input.coincidenceDistanceSquared = request.coincidenceDistanceSquared;
  input.weightByDistance = variant.weightByDistance;
  return input;
}

class HeldOutComputation {
 public:
  HeldOutComputation(const HeldOutRequest& request, const HeldOutMethod& method)
      : request_(request),
        positions_(request.positionX.size()),
        kernel_(method.kernel.value_or(fastestLaneKernel())),
        passes_(kernelPassesFor(request.variants)),
        estimates_(request.variants.size() * positions_) {
    // The same for every variant: it depends on the points alone.
    safeWeightSum_ = inverseDistanceSafeWeightSum(inputFor(request, {}));
    // Positions that are the points need no second look.
    oneNodeLoop_ = method.oneNodeLoop ||
                   !inverseDistanceCoordinatesFit(inputFor(request, {}),
                                                  request.positionsArePoints ? std::span<const Real>{} : request.positionX,
                                                  request.positionsArePoints ? std::span<const Real>{} : request.positionY);
    for (const EstimatorVariant& variant : request.variants) {
      largestSquaredRadius_ = std::max(largestSquaredRadius_, variant.squaredSearchRadius);
    }
    if (!oneNodeLoop_ && !request.search.any() && pointIndexServes(largestSquaredRadius_) &&
        method.pointIndex.value_or(indexPays())) {
      // Cells of half the radius, as the grid's search takes them.
      index_ = std::make_unique<PointIndex>(request.x, request.y, request.z, searchHalfSide(largestSquaredRadius_) / 2);
    }
    orderPositions();
    threads_ = method.threads.value_or(automaticThreads());
  }

  // The blocks go to the threads a claim at a time, so that a thread that
  // starts late or runs slowly takes fewer; the calling thread is one of
  // them. A thread that fails ends the claims of all.
  std::vector<HeldOutEstimate> run() {
    if (request_.search.any()) prepareSearches();
    const std::size_t blocks = this->blocks();
    const std::size_t workers = std::clamp<std::size_t>(threads_, 1, blocks);
    // A few claims a thread at least.
    const std::size_t claim = std::clamp<std::size_t>(blocks / (4 * workers), 1, kMostBlocksPerClaim);
    std::atomic<std::size_t> nextClaim{0};
    std::vector<std::exception_ptr> failures(workers);
    const auto work = [&](std::size_t worker) {
      try {
        Scratch scratch;
        for (;;) {
          const std::size_t first = nextClaim.fetch_add(claim);
          if (first >= blocks) break;
          computeBlocks(first, std::min(blocks, first + claim), scratch);
        }
      } catch (...) {
        failures[worker] = std::current_exception();
        nextClaim = blocks;
      }
    };
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work, w);
    work(0);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures) {
      if (failure) std::rethrow_exception(failure);
    }
    return std::move(estimates_);
  }

 private:
  // What a thread keeps from block to block.
  struct Scratch {
    HeldOutLaneSums sums;
    std::vector<std::uint32_t> candidates;
    std::optional<PointNumberSet> near;
    std::vector<NeighbourSearch> searches;
  };

  // With an index, each block holds positions close together, so that the
  // index gives it few points, and so with a sweep of several radii, whose
  // kernel skips the radii that reach none of a block's positions; in order
  // otherwise. Padded to whole blocks with the last position, whose results
  // are dropped.
  void orderPositions() {
    const std::size_t padded = blocks() * kHeldOutLanes;
    order_.resize(positions_);
    paddedX_.resize(padded);
    paddedY_.resize(padded);
    own_.assign(padded, -1);
    if (index_ && request_.positionsArePoints) {
      // The index's own copies, cell by cell, are the positions.
      std::size_t k = 0;
      index_->forEachPositionInPatches(kHeldOutLanes, [&](std::size_t position) {
        order_[k] = index_->index(position);
        paddedX_[k] = index_->x(position);
        paddedY_[k] = index_->y(position);
        ++k;
      });
    } else {
      const bool sweeps = std::any_of(passes_.begin(), passes_.end(),
                                      [](const KernelPass& pass) { return pass.squaredRadii.size() > 2; });
      if (index_) {
        order_ = index_->orderInPatches(request_.positionX, request_.positionY, kHeldOutLanes);
      } else if (sweeps && !oneNodeLoop_) {
        // Cells of about one point each, for the order alone.
        const PointIndex cells(request_.x, request_.y, request_.z, 0);
        order_ = cells.orderInPatches(request_.positionX, request_.positionY, kHeldOutLanes);
      } else {
        for (std::size_t k = 0; k < positions_; ++k) order_[k] = static_cast<std::uint32_t>(k);
      }
      for (std::size_t k = 0; k < positions_; ++k) {
        paddedX_[k] = request_.positionX[order_[k]];
        paddedY_[k] = request_.positionY[order_[k]];
      }
    }
    if (request_.positionsArePoints) {
      for (std::size_t k = 0; k < positions_; ++k) own_[k] = static_cast<std::int32_t>(order_[k]);
    }
    if (positions_ != 0) {
      std::fill(paddedX_.begin() + static_cast<std::ptrdiff_t>(positions_), paddedX_.end(), paddedX_[positions_ - 1]);
      std::fill(paddedY_.begin() + static_cast<std::ptrdiff_t>(positions_), paddedY_.end(), paddedY_[positions_ - 1]);
    }
  }

  std::size_t blocks() const { return (positions_ + kHeldOutLanes - 1) / kHeldOutLanes; }

  std::size_t automaticThreads() const {
    double work = static_cast<double>(positions_) * static_cast<double>(request_.x.size());
    std::size_t radii = 0;
    for (const KernelPass& pass : passes_) radii += pass.squaredRadii.size();
    work *= static_cast<double>(std::max<std::size_t>(radii, 1));
    if (work < kWorkWorthThreads) return 0;
    return processorsAvailable();
  }

  std::size_t ownOf(std::size_t position) const {
    return request_.positionsArePoints ? position : request_.x.size();
  }

  HeldOutEstimate reference(std::size_t variant, std::size_t position) const {
    return estimateLeavingOut(inputFor(request_, request_.variants[variant]), ownOf(position),
                              request_.positionX[position], request_.positionY[position]);
  }

  // The inputs and indexes of the searches, one per variant, shared by the
  // threads (each keeps its own search over them).
  void prepareSearches() {
    for (const EstimatorVariant& variant : request_.variants) {
      searchInputs_.push_back(inputFor(request_, variant));
      const Real radius = variant.squaredSearchRadius;
      if (!pointIndexServes(radius)) {
        indexes_.push_back(nullptr);
        continue;
      }
      // Cells of half the radius, as the grid's search takes them.
      indexes_.push_back(std::make_unique<PointIndex>(request_.x, request_.y, request_.z, searchHalfSide(radius) / 2));
    }
  }

  void searchBlocks(std::size_t first, std::size_t end, std::vector<NeighbourSearch>& searches) {
    if (searches.empty()) {
      for (std::size_t v = 0; v < request_.variants.size(); ++v) {
        searches.emplace_back(searchInputs_[v], request_.search, indexes_[v].get());
      }
    }
    for (std::size_t block = first; block < end; ++block) {
      throwIfInterrupted();
      const std::size_t begin = block * kHeldOutLanes;
      for (std::size_t k = begin; k < std::min(positions_, begin + kHeldOutLanes); ++k) {
        std::optional<std::uint32_t> own;
        if (request_.positionsArePoints) own = static_cast<std::uint32_t>(k);
        for (std::size_t v = 0; v < searches.size(); ++v) {
          HeldOutEstimate& estimate = estimates_[v * positions_ + k];
          try {
            estimate = {searches[v].estimate(request_.positionX[k], request_.positionY[k], own)};
          } catch (const ProgramError& error) {
            estimate = {NodeRecord{kUndefinedNodeValue, 0}, error.code()};
          }
        }
      }
    }
  }

  void computeBlocks(std::size_t first, std::size_t end, Scratch& scratch) {
    if (request_.search.any()) {
      searchBlocks(first, end, scratch.searches);
      return;
    }
    HeldOutLaneSums& sums = scratch.sums;
    std::vector<std::uint32_t>& candidates = scratch.candidates;
    if (index_ && !scratch.near) scratch.near.emplace(request_.x.size());
    for (std::size_t block = first; block < end; ++block) {
      throwIfInterrupted();  // a long validation answers a signal within a block
      const std::size_t begin = block * kHeldOutLanes;
      const std::size_t lanes = std::min(kHeldOutLanes, positions_ - begin);
      if (oneNodeLoop_) {
        for (std::size_t v = 0; v < request_.variants.size(); ++v) {
          for (std::size_t k = begin; k < begin + lanes; ++k) {
            estimates_[v * positions_ + order_[k]] = reference(v, order_[k]);
          }
        }
        continue;
      }
      if (index_) selectCandidates(begin, begin + kHeldOutLanes, *scratch.near, candidates);
      for (const KernelPass& pass : passes_) {
        HeldOutKernelInput input;
        input.x = request_.x.data();
        input.y = request_.y.data();
        input.z = request_.z.data();
        input.count = request_.x.size();
        input.own = own_.data() + begin;
        if (index_) {
          input.candidates = candidates.data();
          input.candidateCount = candidates.size();
        }
        input.coincidenceDistanceSquared = request_.coincidenceDistanceSquared;
        input.squaredRadii = pass.squaredRadii.data();
        input.radiusCount = pass.squaredRadii.size();
        input.byDistance = pass.byDistance;
        input.bySquaredDistance = pass.bySquaredDistance;
        sumHeldOutLanes(kernel_, input, paddedX_.data() + begin, paddedY_.data() + begin, sums);
        for (const KernelPass::Slot& slot : pass.slots) {
          for (std::size_t lane = 0; lane < lanes; ++lane) {
            const std::size_t position = order_[begin + lane];
            estimates_[slot.variant * positions_ + position] = recordOf(sums, slot, lane, position);
          }
        }
      }
    }
  }

  // As the grid's search with an index: about 4096 points or more, and a
  // search square covering less than a quarter of their extent.
  bool indexPays() const {
    if (request_.x.size() < 4096) return false;
    const auto [xLow, xHigh] = std::minmax_element(request_.x.begin(), request_.x.end());
    const auto [yLow, yHigh] = std::minmax_element(request_.y.begin(), request_.y.end());
    const double width = *xHigh - *xLow, height = *yHigh - *yLow;
    const double side = 2 * searchHalfSide(largestSquaredRadius_);
    return std::min(side, width) * std::min(side, height) < 0.25 * width * height;
  }

  // The points the index gives near the block's positions that may lie
  // within the largest radius of one of them, ascending. A point is left
  // out only when the rounded square of its distance along one axis from
  // the positions' box is beyond that radius: every lane's rounded squared
  // distance is at least that square.
  void selectCandidates(std::size_t begin, std::size_t end, PointNumberSet& near,
                        std::vector<std::uint32_t>& candidates) const {
    const auto xs = std::minmax_element(paddedX_.begin() + static_cast<std::ptrdiff_t>(begin),
                                        paddedX_.begin() + static_cast<std::ptrdiff_t>(end));
    const auto ys = std::minmax_element(paddedY_.begin() + static_cast<std::ptrdiff_t>(begin),
                                        paddedY_.begin() + static_cast<std::ptrdiff_t>(end));
    const Real left = *xs.first, right = *xs.second, bottom = *ys.first, top = *ys.second;
    const Real radius = largestSquaredRadius_;
    const double half = searchHalfSide(radius);
    candidates.clear();
    index_->forEachNear(left - half, right + half, bottom - half, top + half, [&](std::size_t position) {
      const Real px = index_->x(position), py = index_->y(position);
      // The difference beyond the box along each axis, or 0 inside it,
      // without branches: of the two differences only that one is positive.
      const Real dx = std::max(std::max(left - px, px - right), 0.0f);
      const Real dy = std::max(std::max(bottom - py, py - top), 0.0f);
      if (dx * dx > radius || dy * dy > radius) return;
      near.insert(index_->index(position));
    });
    near.takeAscending(candidates);
  }

  // As the row estimator turns its sums into records: a weight sum that may
  // have left the real range on the way sends the position to the one-node
  // loop, which raises the error where it arises.
  HeldOutEstimate recordOf(const HeldOutLaneSums& sums, const KernelPass::Slot& slot, std::size_t lane,
                           std::size_t position) const {
    const Real weightSum = sums.weightSum[slot.power][slot.radius][lane];
    if (weightSum != 0 && !(weightSum < safeWeightSum_)) return reference(slot.variant, position);
    if (sums.coincident[slot.radius][lane] != 0) return {NodeRecord{sums.coincidentZ[slot.radius][lane], 1}};
    const std::int32_t count = sums.count[slot.radius][lane];
    if (count == 0) return {NodeRecord{kUndefinedNodeValue, 0}};
    // A count beyond what a record holds is the one-node loop's to judge.
    if (count > std::numeric_limits<Integer>::max()) return reference(slot.variant, position);
    return {NodeRecord{sums.weightedSum[slot.power][slot.radius][lane] / weightSum, static_cast<Integer>(count)}};
  }

  const HeldOutRequest& request_;
  std::size_t positions_;
  LaneKernel kernel_;
  std::vector<KernelPass> passes_;
  std::vector<HeldOutEstimate> estimates_;
  Real safeWeightSum_ = 0;
  Real largestSquaredRadius_ = 0;
  std::unique_ptr<PointIndex> index_;  // for the kernels, where it pays
  std::vector<std::uint32_t> order_;   // the positions in the order of the blocks
  std::vector<Real> paddedX_, paddedY_;
  std::vector<std::int32_t> own_;  // per padded position, the point it is, or -1
  std::vector<InverseDistanceInput> searchInputs_;
  std::vector<std::unique_ptr<PointIndex>> indexes_;
  bool oneNodeLoop_ = false;
  std::size_t threads_ = 0;
};

}  // namespace

HeldOutEstimate estimateLeavingOut(const InverseDistanceInput& input, std::size_t own, Real x, Real y) {
  InverseDistanceInput others = input;
  std::array<std::vector<Real>, 3> kept;
  if (own < input.x.size()) {
    const std::array<std::span<const Real>, 3> from{input.x, input.y, input.z};
    for (std::size_t c = 0; c < 3; ++c) {
      kept[c].assign(from[c].begin(), from[c].end());
      kept[c].erase(kept[c].begin() + static_cast<std::ptrdiff_t>(own));
    }
    others.x = kept[0];
    others.y = kept[1];
    others.z = kept[2];
  }
  try {
    return {estimateInverseDistance(others, x, y)};
  } catch (const ProgramError& error) {
    return {NodeRecord{kUndefinedNodeValue, 0}, error.code()};
  }
}

std::vector<HeldOutEstimate> estimateHeldOut(const HeldOutRequest& request, const HeldOutMethod& method) {
  if (request.positionX.empty() || request.variants.empty()) {
    return std::vector<HeldOutEstimate>(request.variants.size() * request.positionX.size());
  }
  return HeldOutComputation(request, method).run();
}

}  // namespace kartovan
