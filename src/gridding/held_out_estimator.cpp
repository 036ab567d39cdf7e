#include "gridding/held_out_estimator.h"

#include <algorithm>
#include <array>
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
#include "gridding/processor_count.h"

namespace kartovan {

namespace {

// Below this many point-position-radius evaluations starting threads costs
// more than it saves.
constexpr double kWorkWorthThreads = 4e6;

// The variants that share one pass of the kernel: one power and up to
// kHeldOutMaxRadii radii, so the sums of a pass stay in registers.
struct KernelPass {
  bool byDistance = false;
  std::vector<Real> squaredRadii;
  // Per variant of the pass: its index and its radius slot.
  struct Slot {
    std::size_t variant;
    std::size_t radius;
  };
  std::vector<Slot> slots;
};

std::vector<KernelPass> kernelPassesFor(std::span<const EstimatorVariant> variants) {
  std::vector<KernelPass> passes;
  for (bool byDistance : {true, false}) {
    const std::size_t firstOfPower = passes.size();
    for (std::size_t v = 0; v < variants.size(); ++v) {
      const EstimatorVariant& variant = variants[v];
      if (variant.weightByDistance != byDistance) continue;
      KernelPass* pass = nullptr;
      std::size_t slot = 0;
      for (std::size_t p = firstOfPower; p < passes.size() && pass == nullptr; ++p) {
        const std::vector<Real>& radii = passes[p].squaredRadii;
        const auto found = std::find(radii.begin(), radii.end(), variant.squaredSearchRadius);
        if (found != radii.end()) {
          pass = &passes[p];
          slot = static_cast<std::size_t>(found - radii.begin());
        }
      }
      if (pass == nullptr) {
        if (passes.size() == firstOfPower || passes.back().squaredRadii.size() == kHeldOutMaxRadii) {
          passes.emplace_back().byDistance = byDistance;
        }
        pass = &passes.back();
        slot = pass->squaredRadii.size();
        pass->squaredRadii.push_back(variant.squaredSearchRadius);
      }
      pass->slots.push_back({v, slot});
    }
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
    for (const EstimatorVariant& variant : request.variants) {
      safeWeightSum_.push_back(inverseDistanceSafeWeightSum(inputFor(request, variant)));
    }
    // Padded to whole blocks with the last position, whose results are dropped.
    for (std::span<const Real> from : {request.positionX, request.positionY}) {
      std::vector<Real>& to = from.data() == request.positionX.data() ? paddedX_ : paddedY_;
      to.assign(from.begin(), from.end());
      if (!to.empty()) to.resize(blocks() * kHeldOutLanes, to.back());
    }
    own_.assign(blocks() * kHeldOutLanes, -1);
    if (request.positionsArePoints) {
      for (std::size_t k = 0; k < positions_; ++k) own_[k] = static_cast<std::int32_t>(k);
    }
    oneNodeLoop_ = method.oneNodeLoop ||
                   !inverseDistanceCoordinatesFit(inputFor(request, {}), request.positionX, request.positionY);
    threads_ = method.threads.value_or(automaticThreads());
  }

  std::vector<HeldOutEstimate> run() {
    if (request_.search.any()) prepareSearches();
    const std::size_t blocks = this->blocks();
    const std::size_t workers = std::min(threads_, blocks);
    if (workers < 2) {
      computeBlocks(0, blocks);
    } else {
      std::vector<std::thread> threads;
      std::vector<std::exception_ptr> failures(workers);
      for (std::size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
          try {
            computeBlocks(blocks * w / workers, blocks * (w + 1) / workers);
          } catch (...) {
            failures[w] = std::current_exception();
          }
        });
      }
      for (std::thread& thread : threads) thread.join();
      for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
      }
    }
    return std::move(estimates_);
  }

 private:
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

  void searchBlocks(std::size_t first, std::size_t end) {
    std::vector<NeighbourSearch> searches;
    for (std::size_t v = 0; v < request_.variants.size(); ++v) {
      searches.emplace_back(searchInputs_[v], request_.search, indexes_[v].get());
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

  void computeBlocks(std::size_t first, std::size_t end) {
    if (request_.search.any()) {
      searchBlocks(first, end);
      return;
    }
    HeldOutLaneSums sums;
    for (std::size_t block = first; block < end; ++block) {
      throwIfInterrupted();  // a long validation answers a signal within a block
      const std::size_t begin = block * kHeldOutLanes;
      const std::size_t lanes = std::min(kHeldOutLanes, positions_ - begin);
      if (oneNodeLoop_) {
        for (std::size_t v = 0; v < request_.variants.size(); ++v) {
          for (std::size_t k = begin; k < begin + lanes; ++k) estimates_[v * positions_ + k] = reference(v, k);
        }
        continue;
      }
      for (const KernelPass& pass : passes_) {
        HeldOutKernelInput input;
        input.x = request_.x.data();
        input.y = request_.y.data();
        input.z = request_.z.data();
        input.count = request_.x.size();
        input.own = own_.data() + begin;
        input.coincidenceDistanceSquared = request_.coincidenceDistanceSquared;
        input.squaredRadii = pass.squaredRadii.data();
        input.radiusCount = pass.squaredRadii.size();
        input.byDistance = pass.byDistance;
        sumHeldOutLanes(kernel_, input, paddedX_.data() + begin, paddedY_.data() + begin, sums);
        for (const KernelPass::Slot& slot : pass.slots) {
          for (std::size_t lane = 0; lane < lanes; ++lane) {
            estimates_[slot.variant * positions_ + begin + lane] = recordOf(sums, slot, lane, begin + lane);
          }
        }
      }
    }
  }

  // As the row estimator turns its sums into records: a weight sum that may
  // have left the real range on the way sends the position to the one-node
  // loop, which raises the error where it arises.
  HeldOutEstimate recordOf(const HeldOutLaneSums& sums, const KernelPass::Slot& slot, std::size_t lane,
                           std::size_t position) const {
    const Real weightSum = sums.weightSum[slot.radius][lane];
    if (weightSum != 0 && !(weightSum < safeWeightSum_[slot.variant])) return reference(slot.variant, position);
    if (sums.coincident[slot.radius][lane] != 0) return {NodeRecord{sums.coincidentZ[slot.radius][lane], 1}};
    const std::int32_t count = sums.count[slot.radius][lane];
    if (count == 0) return {NodeRecord{kUndefinedNodeValue, 0}};
    // A count beyond what a record holds is the one-node loop's to judge.
    if (count > std::numeric_limits<Integer>::max()) return reference(slot.variant, position);
    return {NodeRecord{sums.weightedSum[slot.radius][lane] / weightSum, static_cast<Integer>(count)}};
  }

  const HeldOutRequest& request_;
  std::size_t positions_;
  LaneKernel kernel_;
  std::vector<KernelPass> passes_;
  std::vector<HeldOutEstimate> estimates_;
  std::vector<Real> safeWeightSum_;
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
