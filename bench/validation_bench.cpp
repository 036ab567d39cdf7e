// Validation speed against gridding, as ratios measured side by side in one
// run: leave-one-out of 1000 points against gridding them onto 32 x 32 nodes
// (about the same number of point pairs), a sweep of 2 powers x 8 radii
// against one leave-one-out, and leave-one-out of 100000 points against
// gridding them onto 300 x 300 nodes, each on one thread and on all.
// Points spread over a 1000 x 1000 extent, the coincidence distance of the
// grid's cells; a thousand points within the default search radius (half
// the extent's diagonal), a hundred thousand within a radius of 12.6, about
// 50 points a node (a node can count at most 32767).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gridding/held_out_estimator.h"
#include "gridding/idw_row_estimator.h"
#include "gridding/point_index.h"
#include "gridding/processor_count.h"
#include "seeded_points.h"

namespace kartovan {
namespace {

constexpr Real kExtent = 1000;

// The benchmarks' seeded points over the extent.
struct Points : SeededPoints {
  explicit Points(int count) : SeededPoints(count, kExtent) {}
};

Real defaultSquaredRadius() {
  const Real radius = 0.5f * std::sqrt(kExtent * kExtent + kExtent * kExtent);
  return radius * radius;
}

constexpr Real kFiftyPointsSquaredRadius = 12.6f * 12.6f;

Real coincidenceFor(int nodes) {
  const Real step = kExtent / static_cast<Real>(nodes - 1);
  return 0.25f * (step * step + step * step);
}

double secondsOf(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Gridding's node computation: the lane kernels row by row, rows dealt to
// `threads` threads; with `indexed`, over the index of the points grid
// builds where it pays (cells of half the radius).
double gridSeconds(const Points& points, int nodes, Real squaredRadius, Real coincidence, std::size_t threads,
                   bool indexed = false) {
  const InverseDistanceInput input{points.x, points.y, points.z, squaredRadius, coincidence, false};
  std::unique_ptr<PointIndex> index;
  const Real step = kExtent / static_cast<Real>(nodes - 1);
  std::vector<Real> rowX;
  for (Real x = 0; rowX.size() < static_cast<std::size_t>(nodes); x += step) rowX.push_back(x);
  // The index is part of the gridding's time, as it is of leave-one-out's.
  return secondsOf([&] {
    if (indexed) index = std::make_unique<PointIndex>(input.x, input.y, input.z, searchHalfSide(squaredRadius) / 2);
    const auto rows = [&](std::size_t thread) {
      InverseDistanceRowEstimator estimator(input, fastestLaneKernel(), index.get());
      std::vector<NodeRecord> records(rowX.size());
      Real nodeY = kExtent;
      for (int row = 0; row < nodes; ++row, nodeY -= step) {
        if (static_cast<std::size_t>(row) % threads == thread) {
          benchmark::DoNotOptimize(estimator.estimateRow(rowX, nodeY, records));
        }
      }
    };
    if (threads == 1) {
      rows(0);
      return;
    }
    std::vector<std::thread> running;
    for (std::size_t t = 0; t < threads; ++t) running.emplace_back(rows, t);
    for (std::thread& thread : running) thread.join();
  });
}

double leaveOneOutSeconds(const Points& points, Real coincidence, std::span<const EstimatorVariant> variants,
                          std::size_t threads) {
  const HeldOutRequest request{points.x, points.y, points.z, points.x, points.y, true, coincidence, variants, {}};
  HeldOutMethod method;
  method.threads = threads;
  return secondsOf([&] { benchmark::DoNotOptimize(estimateHeldOut(request, method)); });
}

std::size_t threadsOf(benchmark::State& state) {
  return state.range(0) == 0 ? processorsAvailable() : static_cast<std::size_t>(state.range(0));
}

// Argument: threads (0: all). "loo/grid" is the time of leave-one-out of
// 1000 points over the time of gridding them onto 32 x 32 nodes; "sweep/loo"
// the time of 2 powers x 8 radii over one leave-one-out.
void BM_ThousandPoints(benchmark::State& state) {
  const Points points(1000);
  const std::size_t threads = threadsOf(state);
  const Real coincidence = coincidenceFor(32);
  const EstimatorVariant one[] = {{defaultSquaredRadius(), false}};
  std::vector<EstimatorVariant> sweep;
  for (bool byDistance : {true, false}) {
    for (int r = 1; r <= 8; ++r) {
      const Real radius = kExtent * static_cast<Real>(r) / 8;
      sweep.push_back({radius * radius, byDistance});
    }
  }
  double grid = 0, loo = 0, swept = 0;
  for (auto _ : state) {
    grid += gridSeconds(points, 32, defaultSquaredRadius(), coincidence, threads);
    loo += leaveOneOutSeconds(points, coincidence, one, threads);
    swept += leaveOneOutSeconds(points, coincidence, sweep, threads);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["grid 32x32 ms"] = grid / n * 1e3;
  state.counters["loo ms"] = loo / n * 1e3;
  state.counters["sweep 16 ms"] = swept / n * 1e3;
  state.counters["loo/grid"] = loo / grid;
  state.counters["sweep/loo"] = swept / loo;
  state.SetLabel(std::to_string(threads) + " threads");
}
BENCHMARK(BM_ThousandPoints)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(50);

// "loo/grid": leave-one-out of 100000 points over gridding them onto
// 300 x 300 nodes, both through an index of the points. Argument: threads
// (0: all).
void BM_HundredThousandPoints(benchmark::State& state) {
  const Points points(100000);
  const std::size_t threads = threadsOf(state);
  const Real coincidence = coincidenceFor(300);
  const EstimatorVariant one[] = {{kFiftyPointsSquaredRadius, false}};
  double grid = 0, loo = 0;
  for (auto _ : state) {
    grid += gridSeconds(points, 300, kFiftyPointsSquaredRadius, coincidence, threads, true);
    loo += leaveOneOutSeconds(points, coincidence, one, threads);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["grid 300x300 s"] = grid / n;
  state.counters["loo s"] = loo / n;
  state.counters["loo/grid"] = loo / grid;
  state.SetLabel(std::to_string(threads) + " threads");
}
BENCHMARK(BM_HundredThousandPoints)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace kartovan
