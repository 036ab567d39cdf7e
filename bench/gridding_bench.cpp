// Gridding speed: the inverse-distance estimator in node-point evaluations
// per second (the one-node loop and the lane kernels, on one thread and on
// all of them), the whole estimation of a grid into a grid-save file, and
// the writing of a million node records.
// 1000 control points spread over a 1000 x 1000 extent, inverse distance
// squared (or plain inverse distance) with the default search radius (half
// the extent's diagonal), so most points enter most nodes and no node ends
// its scan early.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "dialogue/error_recovery.h"
#include "dialogue/session.h"
#include "gridding/grid_estimation.h"
#include "gridding/idw_estimator.h"
#include "gridding/idw_row_estimator.h"
#include "gridding/processor_count.h"
#include "platform/posix_file_system.h"
#include "seeded_points.h"
#include "support/scratch_directory.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kartovan {
namespace {

constexpr int kPoints = 1000;
constexpr Real kExtent = 1000;

// Deterministic control points.
struct ControlPoints : SeededPoints {
  ControlPoints() : SeededPoints(kPoints, kExtent) {}
};

const ControlPoints& controlPoints() {
  static const ControlPoints points;
  return points;
}

Real increment(int nodes) { return kExtent / static_cast<Real>(nodes - 1); }

InverseDistanceInput inputFor(int nodes, bool byDistance) {
  const ControlPoints& points = controlPoints();
  InverseDistanceInput input;
  input.x = points.x;
  input.y = points.y;
  input.z = points.z;
  const Real radius = 0.5f * std::sqrt(kExtent * kExtent + kExtent * kExtent);
  input.squaredSearchRadius = radius * radius;
  const Real step = increment(nodes);
  input.coincidenceDistanceSquared = 0.25f * (step * step + step * step);
  input.weightByDistance = byDistance;
  return input;
}

// The X of the nodes of a row and the Y of each row, by repeated addition
// and subtraction as the estimation steps them.
std::vector<Real> steppedPositions(Real first, Real step, int nodes) {
  std::vector<Real> positions;
  Real position = first;
  for (int i = 0; i < nodes; ++i, position += step) positions.push_back(position);
  return positions;
}

std::size_t allThreads() { return processorsAvailable(); }

// Rows 0 to rows - 1 split among `threads` threads, row r to thread r % threads.
template <class PerThread>
void onThreads(std::size_t threads, PerThread perThread) {
  if (threads == 1) {
    perThread(0);
    return;
  }
  std::vector<std::thread> running;
  for (std::size_t t = 0; t < threads; ++t) running.emplace_back(perThread, t);
  for (std::thread& thread : running) thread.join();
}

// Arguments: nodes per side, threads (0: all), 1 for weights 1/d.
void BM_OneNodeLoop(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const std::size_t threads = state.range(1) == 0 ? allThreads() : static_cast<std::size_t>(state.range(1));
  const InverseDistanceInput input = inputFor(nodes, state.range(2) == 1);
  const std::vector<Real> rowX = steppedPositions(0, increment(nodes), nodes);
  const std::vector<Real> rowY = steppedPositions(kExtent, -increment(nodes), nodes);
  for (auto _ : state) {
    onThreads(threads, [&](std::size_t thread) {
      for (std::size_t row = thread; row < rowY.size(); row += threads) {
        for (Real nodeX : rowX) benchmark::DoNotOptimize(estimateInverseDistance(input, nodeX, rowY[row]));
      }
    });
  }
  state.SetItemsProcessed(state.iterations() * nodes * nodes * kPoints);
  state.SetLabel(std::to_string(threads) + " threads; items = node-point evaluations");
}
BENCHMARK(BM_OneNodeLoop)->Args({1000, 1, 0})->Args({1000, 0, 0})->Args({1000, 1, 1})->Args({1000, 0, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: nodes per side, threads (0: all), 1 for weights 1/d, the lane kernel.
void BM_LaneKernelRows(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const std::size_t threads = state.range(1) == 0 ? allThreads() : static_cast<std::size_t>(state.range(1));
  const InverseDistanceInput input = inputFor(nodes, state.range(2) == 1);
  const auto kernel = static_cast<LaneKernel>(state.range(3));
  if (!laneKernelSupported(kernel)) {
    state.SkipWithError("kernel not supported by this processor");
    return;
  }
  const std::vector<Real> rowX = steppedPositions(0, increment(nodes), nodes);
  const std::vector<Real> rowY = steppedPositions(kExtent, -increment(nodes), nodes);
  for (auto _ : state) {
    onThreads(threads, [&](std::size_t thread) {
      InverseDistanceRowEstimator estimator(input, kernel);
      std::vector<NodeRecord> records(rowX.size());
      for (std::size_t row = thread; row < rowY.size(); row += threads) {
        benchmark::DoNotOptimize(estimator.estimateRow(rowX, rowY[row], records));
      }
    });
  }
  state.SetItemsProcessed(state.iterations() * nodes * nodes * kPoints);
  state.SetLabel(std::to_string(threads) + " threads; items = node-point evaluations");
}
constexpr int kScalar = static_cast<int>(LaneKernel::kScalar);
constexpr int kSse2 = static_cast<int>(LaneKernel::kSse2);
constexpr int kAvx2 = static_cast<int>(LaneKernel::kAvx2);
constexpr int kAvx512 = static_cast<int>(LaneKernel::kAvx512);
constexpr int kAvx2Fma = static_cast<int>(LaneKernel::kAvx2Fma);
constexpr int kAvx512Fma = static_cast<int>(LaneKernel::kAvx512Fma);
BENCHMARK(BM_LaneKernelRows)
    ->Args({1000, 1, 0, kScalar})->Args({1000, 1, 0, kSse2})->Args({1000, 1, 0, kAvx2})->Args({1000, 1, 0, kAvx512})
    ->Args({1000, 1, 0, kAvx2Fma})->Args({1000, 1, 0, kAvx512Fma})
    ->Args({1000, 1, 1, kAvx2})->Args({1000, 1, 1, kAvx512})->Args({1000, 1, 1, kAvx2Fma})->Args({1000, 1, 1, kAvx512Fma})
    ->Args({1000, 0, 0, kAvx2})->Args({1000, 0, 0, kAvx512})->Args({1000, 0, 0, kAvx2Fma})->Args({1000, 0, 0, kAvx512Fma})
    ->Args({1000, 0, 1, kAvx2})->Args({1000, 0, 1, kAvx512})->Args({1000, 0, 1, kAvx2Fma})->Args({1000, 0, 1, kAvx512Fma})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

#if defined(__x86_64__)
// The divisions alone that the AVX2 kernel performs for a row, on the same
// operands: for every block of 16 nodes and every point that some node of
// the block has within the radius, 1/w and Z/w in each lane (w = +infinity
// where the point is not used), and for weights 1/d the square root first.
// Returns the seconds the divisions took.
__attribute__((target("avx2"))) double divisionsOfRow(const InverseDistanceInput& input,
                                                       const std::vector<Real>& rowX, Real nodeY,
                                                       std::vector<float>& w, std::vector<float>& z) {
  constexpr std::size_t kBlock = 16;
  w.clear();
  z.clear();
  for (std::size_t first = 0; first < rowX.size(); first += kBlock) {
    for (std::size_t j = 0; j < input.x.size(); ++j) {
      const Real dy = nodeY - input.y[j];
      const Real dySquared = dy * dy;
      if (dySquared > input.squaredSearchRadius) continue;
      float lanes[kBlock];
      bool any = false;
      for (std::size_t lane = 0; lane < kBlock; ++lane) {
        const Real dx = rowX[std::min(first + lane, rowX.size() - 1)] - input.x[j];
        const Real d = dx * dx + dySquared;
        const bool used = d <= input.squaredSearchRadius && !(d < input.coincidenceDistanceSquared);
        any = any || d <= input.squaredSearchRadius;
        lanes[lane] = used ? d : std::numeric_limits<float>::infinity();
      }
      if (!any) continue;
      w.insert(w.end(), lanes, lanes + kBlock);
      z.push_back(input.z[j]);
    }
  }
  const auto start = std::chrono::steady_clock::now();
  const __m256 one = _mm256_set1_ps(1);
  __m256 a0 = _mm256_setzero_ps(), a1 = a0, b0 = a0, b1 = a0;
  for (std::size_t k = 0; k < z.size(); ++k) {
    __m256 w0 = _mm256_loadu_ps(&w[k * kBlock]);
    __m256 w1 = _mm256_loadu_ps(&w[k * kBlock + 8]);
    if (input.weightByDistance) {
      w0 = _mm256_sqrt_ps(w0);
      w1 = _mm256_sqrt_ps(w1);
    }
    const __m256 zz = _mm256_set1_ps(z[k]);
    a0 = _mm256_add_ps(a0, _mm256_div_ps(one, w0));
    a1 = _mm256_add_ps(a1, _mm256_div_ps(one, w1));
    b0 = _mm256_add_ps(b0, _mm256_div_ps(zz, w0));
    b1 = _mm256_add_ps(b1, _mm256_div_ps(zz, w1));
  }
  float sums[8];
  _mm256_storeu_ps(sums, _mm256_add_ps(_mm256_add_ps(a0, a1), _mm256_add_ps(b0, b1)));
  benchmark::DoNotOptimize(sums[0]);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The AVX2 kernel's rows on one thread against the floor its divisions set
// (divisionsOfRow): "share of floor" is the floor's time over the kernel's,
// both over all rows in the same run. Arguments: nodes per side, 1
// for weights 1/d.
void BM_LaneKernelAgainstDivisionFloor(benchmark::State& state) {
  if (!laneKernelSupported(LaneKernel::kAvx2)) {
    state.SkipWithError("kernel not supported by this processor");
    return;
  }
  const int nodes = static_cast<int>(state.range(0));
  const InverseDistanceInput input = inputFor(nodes, state.range(1) == 1);
  const std::vector<Real> rowX = steppedPositions(0, increment(nodes), nodes);
  const std::vector<Real> rowY = steppedPositions(kExtent, -increment(nodes), nodes);
  InverseDistanceRowEstimator estimator(input, LaneKernel::kAvx2);
  std::vector<NodeRecord> records(rowX.size());
  std::vector<float> w, z;
  double kernelSeconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (Real nodeY : rowY) benchmark::DoNotOptimize(estimator.estimateRow(rowX, nodeY, records));
    kernelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (Real nodeY : rowY) floorSeconds += divisionsOfRow(input, rowX, nodeY, w, z);
  }
  state.counters["kernel s"] = kernelSeconds / static_cast<double>(state.iterations());
  state.counters["floor s"] = floorSeconds / static_cast<double>(state.iterations());
  state.counters["share of floor"] = floorSeconds / kernelSeconds;
}
BENCHMARK(BM_LaneKernelAgainstDivisionFloor)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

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
};

struct BenchDevices {
  SilentTerminal terminal;
  PosixFileSystem files;
  NoPrinter printer;
  FixedClock clock;
  Devices devices() { return Devices{terminal, files, printer, clock}; }
};

// The program state of a grid of `columns` by `rows` nodes over the control points.
void prepareGrid(ProgramState& s, const std::string& path, int columns, int rows, Real algorithmNumber) {
  const ControlPoints& points = controlPoints();
  const InverseDistanceInput input = inputFor(std::max(columns, rows), false);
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
  s.grid.columns = static_cast<Integer>(columns);
  s.grid.rows = static_cast<Integer>(rows);
  s.skipFactor = 1;
  s.grid.xIncrement = increment(columns);
  s.grid.yIncrement = increment(rows);
  s.columnStep = s.grid.xIncrement;
  s.grid.coincidenceDistanceSquared = input.coincidenceDistanceSquared;
  s.algorithmNumber = algorithmNumber;
  s.squaredSearchRadius = input.squaredSearchRadius;
  s.grid.searchRadius = std::sqrt(input.squaredSearchRadius);
  // The trend surface 5 + 2x - y, for a grid whose estimate costs next to nothing.
  s.polynomialOrder = 1;
  s.coefficientCount = 3;
  s.coefficients[1] = 5;
  s.coefficients[2] = 2;
  s.coefficients[3] = -1;
}

// The grid estimation from the start line to the closed file, as the
// Gridding Sequence runs it after its dialogue. Arguments: nodes per side,
// the method (0 the one-node loop, 1 lane kernels on this thread, 2 rows
// ahead on all threads), the algorithm number times 10.
void BM_GriddingToFile(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  EstimationMethod method;
  if (state.range(1) == 0) method.oneNodeLoop = true;
  if (state.range(1) == 1) method.threads = 0;
  if (state.range(1) == 2) method.threads = allThreads();
  const Real algorithmNumber = static_cast<Real>(state.range(2)) / 10;
  ScratchDirectory scratch;
  const std::string path = scratch / "bench.grd";
  BenchDevices devices;
  for (auto _ : state) {
    Session session(devices.devices());
    prepareGrid(session.state, path, nodes, nodes, algorithmNumber);
    runGridEstimation(session, method);
  }
  state.SetItemsProcessed(state.iterations() * nodes * nodes);
  state.counters["bytes written"] = static_cast<double>(std::filesystem::file_size(path));
  state.SetLabel("items = node records");
}
BENCHMARK(BM_GriddingToFile)
    ->Args({1000, 0, 20})->Args({1000, 1, 20})->Args({1000, 2, 20})->Args({1000, 2, 10})->Args({1000, 2, 30})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The most rows a grid can have, of 16 nodes each, on the trend surface:
// the cost of what the estimation does once per row (the progress line, the
// file's row end) against next to nothing per node.
void BM_GriddingManyShortRows(benchmark::State& state) {
  constexpr int kColumns = 16;
  constexpr int kRows = 32767;
  ScratchDirectory scratch;
  const std::string path = scratch / "rows.grd";
  BenchDevices devices;
  for (auto _ : state) {
    Session session(devices.devices());
    prepareGrid(session.state, path, kColumns, kRows, 3);
    runGridEstimation(session);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["bytes written"] = static_cast<double>(std::filesystem::file_size(path));
  state.SetLabel("items = rows");
}
BENCHMARK(BM_GriddingManyShortRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// A million node records through the grid-save file's channel to a real
// file, each one a step of its own as the estimation writes it: formatted
// from the record, and as the text the worker threads prepare. Arguments:
// 1 for the prepared texts; the records of a row, after each of which the
// channel is flushed as the estimation does (0: only when its buffer fills).
void BM_WriteMillionNodeRecords(benchmark::State& state) {
  constexpr int kRecords = 1000000;
  const bool preformatted = state.range(0) == 1;
  const int rowRecords = static_cast<int>(state.range(1));
  std::vector<NodeRecord> records;
  std::string texts;
  std::vector<std::size_t> ends;
  const ControlPoints& points = controlPoints();
  for (int i = 0; i < kRecords; ++i) {
    const NodeRecord node{points.z[static_cast<std::size_t>(i) % kPoints] * 17.3f + static_cast<Real>(i % 977),
                          static_cast<Integer>(400 + i % 300)};
    records.push_back(node);
    appendNodeRecord(texts, node);
    ends.push_back(texts.size());
  }
  ScratchDirectory scratch;
  const std::string path = scratch / "records.grd";
  BenchDevices devices;
  for (auto _ : state) {
    Session session(devices.devices());
    DeviceChannel file(devices.files.create(path), DeviceChannel::Kind::kTextFile);
    std::size_t begin = 0;
    for (int i = 0; i < kRecords; ++i) {
      if (preformatted) {
        const std::string_view text = std::string_view(texts).substr(begin, ends[i] - begin);
        begin = ends[i];
        runStep(session, FailingStep::kWriteNodeRecord, [&] { file.writeLine(text); });
      } else {
        runStep(session, FailingStep::kWriteNodeRecord, [&] { writeNodeRecord(file, records[i]); });
      }
      if (rowRecords > 0 && (i + 1) % rowRecords == 0) file.flush();
    }
    file.close();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["bytes written"] = static_cast<double>(std::filesystem::file_size(path));
  state.SetLabel(std::string(preformatted ? "prepared texts" : "formatted here") +
                 (rowRecords > 0 ? "; flushed every " + std::to_string(rowRecords) + " records" : ""));
}
BENCHMARK(BM_WriteMillionNodeRecords)
    ->Args({0, 0})->Args({1, 0})->Args({1, 1000})->Args({1, 16})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kartovan
