// What bounds the AVX-512 and AVX2 lane kernels on this processor. Each
// loop below does a part of the kernels' work per point and vector of
// nodes, on the kernels' own operands: 1000 points over a 1000 x 1000
// extent and rows of 1000 nodes, with a radius that holds every point (so
// every kernel takes every pair, none skipped). Beside them the two
// kernels themselves on the same rows, each on 512-bit and on 256-bit
// vectors. A loop that leaves out the radius test, the counts and the
// coincidence tests is a lower bound of any exact kernel doing its
// arithmetic:
//   - "distance, 1/w": the squared distance and one division and sum;
//   - "distance, 1/w, Z/w fused": the same and the fused quotient
//     (a product and two multiply-adds) and its sum;
//   - "distance, 1/w, Z/w divided": the same with a second division.
// Items are node-point pairs.

#include <benchmark/benchmark.h>

#if defined(__x86_64__)

#include <immintrin.h>

#include <string>
#include <vector>

#include "gridding/idw_row_estimator.h"
#include "gridding/lane_kernel.h"
#include "seeded_points.h"

namespace kartovan {
namespace {

constexpr int kPoints = 1000;
constexpr int kNodes = 1000;
constexpr Real kExtent = 1000;

struct Operands : SeededPoints {
  std::vector<Real> nodeX, rowY;
  Operands() : SeededPoints(kPoints, kExtent) {
    const Real step = kExtent / static_cast<Real>(kNodes - 1);
    Real position = 0;
    // Padded to whole blocks of 32 nodes, as the kernels' callers pad them.
    for (int i = 0; i < (kNodes + 31) / 32 * 32; ++i, position += step) nodeX.push_back(position);
    position = kExtent;
    for (int i = 0; i < kNodes; ++i, position -= step) rowY.push_back(position);
  }
};

enum class Work { kOneDivision, kFusedQuotient, kTwoDivisions };

// One row: two vectors of nodes per block, as in the kernels.
template <Work kWork>
__attribute__((target("avx512f,fma"))) float sumRow(const Operands& o, Real nodeY, std::vector<Real>& dySquared) {
  for (int j = 0; j < kPoints; ++j) {
    const Real dy = nodeY - o.y[j];
    dySquared[j] = dy * dy;
  }
  const __m512 one = _mm512_set1_ps(1);
  __m512 total = _mm512_setzero_ps();
  for (std::size_t first = 0; first < o.nodeX.size(); first += 32) {
    const __m512 x0 = _mm512_loadu_ps(&o.nodeX[first]);
    const __m512 x1 = _mm512_loadu_ps(&o.nodeX[first + 16]);
    __m512 w0 = _mm512_setzero_ps(), w1 = w0, q0 = w0, q1 = w0;
    for (int j = 0; j < kPoints; ++j) {
      const __m512 px = _mm512_set1_ps(o.x[j]);
      const __m512 dy2 = _mm512_set1_ps(dySquared[j]);
      const __m512 dx0 = _mm512_sub_ps(x0, px);
      const __m512 dx1 = _mm512_sub_ps(x1, px);
      const __m512 d0 = _mm512_add_ps(_mm512_mul_ps(dx0, dx0), dy2);
      const __m512 d1 = _mm512_add_ps(_mm512_mul_ps(dx1, dx1), dy2);
      const __m512 r0 = _mm512_div_ps(one, d0);
      const __m512 r1 = _mm512_div_ps(one, d1);
      w0 = _mm512_add_ps(w0, r0);
      w1 = _mm512_add_ps(w1, r1);
      if constexpr (kWork != Work::kOneDivision) {
        const __m512 z = _mm512_set1_ps(o.z[j]);
        if constexpr (kWork == Work::kFusedQuotient) {
          const __m512 p0 = _mm512_mul_ps(z, r0);
          const __m512 p1 = _mm512_mul_ps(z, r1);
          q0 = _mm512_add_ps(q0, _mm512_fmadd_ps(_mm512_fnmadd_ps(p0, d0, z), r0, p0));
          q1 = _mm512_add_ps(q1, _mm512_fmadd_ps(_mm512_fnmadd_ps(p1, d1, z), r1, p1));
        } else {
          q0 = _mm512_add_ps(q0, _mm512_div_ps(z, d0));
          q1 = _mm512_add_ps(q1, _mm512_div_ps(z, d1));
        }
      }
    }
    total = _mm512_add_ps(total, _mm512_add_ps(_mm512_add_ps(w0, w1), _mm512_add_ps(q0, q1)));
  }
  float lanes[16];
  _mm512_storeu_ps(lanes, total);
  return lanes[0];
}

// The same loops on 256-bit vectors, 8 nodes each.
template <Work kWork>
__attribute__((target("avx2,fma"))) float sumRowAvx2(const Operands& o, Real nodeY, std::vector<Real>& dySquared) {
  for (int j = 0; j < kPoints; ++j) {
    const Real dy = nodeY - o.y[j];
    dySquared[j] = dy * dy;
  }
  const __m256 one = _mm256_set1_ps(1);
  __m256 total = _mm256_setzero_ps();
  for (std::size_t first = 0; first < o.nodeX.size(); first += 16) {
    const __m256 x0 = _mm256_loadu_ps(&o.nodeX[first]);
    const __m256 x1 = _mm256_loadu_ps(&o.nodeX[first + 8]);
    __m256 w0 = _mm256_setzero_ps(), w1 = w0, q0 = w0, q1 = w0;
    for (int j = 0; j < kPoints; ++j) {
      const __m256 px = _mm256_set1_ps(o.x[j]);
      const __m256 dy2 = _mm256_set1_ps(dySquared[j]);
      const __m256 dx0 = _mm256_sub_ps(x0, px);
      const __m256 dx1 = _mm256_sub_ps(x1, px);
      const __m256 d0 = _mm256_add_ps(_mm256_mul_ps(dx0, dx0), dy2);
      const __m256 d1 = _mm256_add_ps(_mm256_mul_ps(dx1, dx1), dy2);
      const __m256 r0 = _mm256_div_ps(one, d0);
      const __m256 r1 = _mm256_div_ps(one, d1);
      w0 = _mm256_add_ps(w0, r0);
      w1 = _mm256_add_ps(w1, r1);
      if constexpr (kWork != Work::kOneDivision) {
        const __m256 z = _mm256_set1_ps(o.z[j]);
        if constexpr (kWork == Work::kFusedQuotient) {
          const __m256 p0 = _mm256_mul_ps(z, r0);
          const __m256 p1 = _mm256_mul_ps(z, r1);
          q0 = _mm256_add_ps(q0, _mm256_fmadd_ps(_mm256_fnmadd_ps(p0, d0, z), r0, p0));
          q1 = _mm256_add_ps(q1, _mm256_fmadd_ps(_mm256_fnmadd_ps(p1, d1, z), r1, p1));
        } else {
          q0 = _mm256_add_ps(q0, _mm256_div_ps(z, d0));
          q1 = _mm256_add_ps(q1, _mm256_div_ps(z, d1));
        }
      }
    }
    total = _mm256_add_ps(total, _mm256_add_ps(_mm256_add_ps(w0, w1), _mm256_add_ps(q0, q1)));
  }
  float lanes[8];
  _mm256_storeu_ps(lanes, total);
  return lanes[0];
}

// Argument: the loop (0 to 2) or kernel (3 dividing twice, 4 with FMA),
// and 1 for 256-bit vectors.
void BM_KernelBounds(benchmark::State& state) {
  const auto which = state.range(0);
  const bool avx2 = state.range(1) == 1;
  const LaneKernel kernel = avx2 ? (which == 4 ? LaneKernel::kAvx2Fma : LaneKernel::kAvx2)
                                 : (which == 4 ? LaneKernel::kAvx512Fma : LaneKernel::kAvx512);
  if (!laneKernelSupported(avx2 ? LaneKernel::kAvx2Fma : LaneKernel::kAvx512Fma)) {
    state.SkipWithError("these vectors with FMA not supported by this processor");
    return;
  }
  static const Operands o;
  std::vector<Real> dySquared(kPoints);
  InverseDistanceInput input{o.x, o.y, o.z, 4 * kExtent * kExtent, 0.25f, false};
  InverseDistanceRowEstimator estimator(input, kernel);
  const std::vector<Real> rowX(o.nodeX.begin(), o.nodeX.begin() + kNodes);
  std::vector<NodeRecord> records(kNodes);
  for (auto _ : state) {
    for (Real nodeY : o.rowY) {
      switch (which) {
        case 0:
          benchmark::DoNotOptimize(avx2 ? sumRowAvx2<Work::kOneDivision>(o, nodeY, dySquared)
                                        : sumRow<Work::kOneDivision>(o, nodeY, dySquared));
          break;
        case 1:
          benchmark::DoNotOptimize(avx2 ? sumRowAvx2<Work::kFusedQuotient>(o, nodeY, dySquared)
                                        : sumRow<Work::kFusedQuotient>(o, nodeY, dySquared));
          break;
        case 2:
          benchmark::DoNotOptimize(avx2 ? sumRowAvx2<Work::kTwoDivisions>(o, nodeY, dySquared)
                                        : sumRow<Work::kTwoDivisions>(o, nodeY, dySquared));
          break;
        default:
          benchmark::DoNotOptimize(estimator.estimateRow(rowX, nodeY, records));
      }
    }
  }
  static const char* const kNames[] = {"distance, 1/w", "distance, 1/w, Z/w fused", "distance, 1/w, Z/w divided",
                                       "kernel dividing twice", "kernel with FMA"};
  state.SetItemsProcessed(state.iterations() * kNodes * kNodes * kPoints);
  state.SetLabel(std::string(avx2 ? "AVX2: " : "AVX-512: ") + kNames[which]);
}
BENCHMARK(BM_KernelBounds)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kartovan

#endif
