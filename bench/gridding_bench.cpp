// Gridding speed: the inverse-distance estimator in node-point evaluations
// per second, and the whole estimation of a grid into a grid-save file.
// 1000 control points spread over a 1000 x 1000 extent, inverse distance
// squared with the default search radius (half the extent's diagonal), so
// most points enter most nodes and no node ends its scan early.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/session.h"
#include "gridding/grid_estimation.h"
#include "gridding/idw_estimator.h"
#include "platform/posix_file_system.h"

namespace kartovan {
namespace {

constexpr int kPoints = 1000;
constexpr Real kExtent = 1000;

// Deterministic control points: a linear congruential sequence.
struct ControlPoints {
  std::vector<Real> x, y, z;
  ControlPoints() {
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<Real>(seed >> 8) / static_cast<Real>(1u << 24);
    };
    for (int i = 0; i < kPoints; ++i) {
      x.push_back(next() * kExtent);
      y.push_back(next() * kExtent);
      z.push_back(next() * 100);
    }
  }
};

const ControlPoints& controlPoints() {
  static const ControlPoints points;
  return points;
}

Real increment(int nodes) { return kExtent / static_cast<Real>(nodes - 1); }

InverseDistanceInput inputFor(int nodes) {
  const ControlPoints& points = controlPoints();
  InverseDistanceInput input;
  input.x = points.x;
  input.y = points.y;
  input.z = points.z;
  const Real radius = 0.5f * std::sqrt(kExtent * kExtent + kExtent * kExtent);
  input.squaredSearchRadius = radius * radius;
  const Real step = increment(nodes);
  input.coincidenceDistanceSquared = 0.25f * (step * step + step * step);
  return input;
}

// Every node of a square grid of `nodes` x `nodes`, positions by repeated
// addition and subtraction as the estimation does it.
void BM_InverseDistanceEstimator(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const InverseDistanceInput input = inputFor(nodes);
  const Real step = increment(nodes);
  for (auto _ : state) {
    Real nodeY = kExtent;
    for (int row = 0; row < nodes; ++row) {
      Real nodeX = 0;
      for (int column = 0; column < nodes; ++column) {
        benchmark::DoNotOptimize(estimateInverseDistance(input, nodeX, nodeY));
        nodeX += step;
      }
      nodeY -= step;
    }
  }
  state.SetItemsProcessed(state.iterations() * nodes * nodes * kPoints);
  state.SetLabel("items = node-point evaluations");
}
BENCHMARK(BM_InverseDistanceEstimator)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InverseDistanceEstimator)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

class SilentTerminal : public Terminal {
 public:
  std::optional<Key> readKey(const Console&) override { return std::nullopt; }
  void refresh(const Console&) override {}
  void tone(int, double) override {}
  void beep() override {}
};

class NoPrinter : public PrinterPort {
 public:
  std::unique_ptr<ByteSink> open() override { return nullptr; }
};

class FixedClock : public Clock {
 public:
  TimeOfDay timeOfDay() override { return TimeOfDay{9, 5, 7, 0}; }
  double monotonicSeconds() override { return 0; }
};

// The grid estimation from the start line to the closed file, as the
// Gridding Sequence runs it after its dialogue.
void BM_GriddingToFile(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kartovan-bench-" + std::to_string(nodes) + ".grd")).string();
  SilentTerminal terminal;
  PosixFileSystem files;
  NoPrinter printer;
  FixedClock clock;
  const ControlPoints& points = controlPoints();
  const InverseDistanceInput input = inputFor(nodes);
  for (auto _ : state) {
    Session session(Devices{terminal, files, printer, clock});
    ProgramState& s = session.state;
    s.gridSaveFilespec = path;
    s.mapTitle = "Benchmark";
    s.acceptedCount = kPoints;
    std::copy(points.x.begin(), points.x.end(), s.x.begin() + 1);
    std::copy(points.y.begin(), points.y.end(), s.y.begin() + 1);
    std::copy(points.z.begin(), points.z.end(), s.z.begin() + 1);
    s.xMinimum = 0;
    s.xMaximum = kExtent;
    s.yMinimum = 0;
    s.yMaximum = kExtent;
    s.zMaximum = 100;
    s.columns = static_cast<Integer>(nodes);
    s.rows = static_cast<Integer>(nodes);
    s.skipFactor = 1;
    s.xIncrement = increment(nodes);
    s.yIncrement = increment(nodes);
    s.columnStep = s.xIncrement;
    s.coincidenceDistanceSquared = input.coincidenceDistanceSquared;
    s.algorithmNumber = 2;
    s.squaredSearchRadius = input.squaredSearchRadius;
    s.searchRadius = std::sqrt(input.squaredSearchRadius);
    runGridEstimation(session);
  }
  state.SetItemsProcessed(state.iterations() * nodes * nodes * kPoints);
  state.counters["bytes written"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_GriddingToFile)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GriddingToFile)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kartovan
