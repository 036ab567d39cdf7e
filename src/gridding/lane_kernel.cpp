#include "gridding/lane_kernel.h"

#include <initializer_list>

namespace kartovan {

bool laneKernelSupported(LaneKernel kernel) {
  switch (kernel) {
    case LaneKernel::kScalar:
      return true;
#if defined(__x86_64__)
    case LaneKernel::kSse2:
      return true;  // part of every x86-64 processor
    case LaneKernel::kAvx2:
      return __builtin_cpu_supports("avx2");
    case LaneKernel::kAvx512:
    case LaneKernel::kAvx512Fma:  // every AVX-512F processor fuses its multiply-adds
      return __builtin_cpu_supports("avx512f");
    case LaneKernel::kAvx2Fma:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    default:
      return false;
#endif
  }
  return false;
}

LaneKernel fastestLaneKernel() {
  // The kernels with FMA take the fused quotient only where it pays (see
  // lane_kernel_body.h) and divide twice elsewhere, so they are never the
  // slower ones (bench/lane_kernel_bounds_bench.cpp, gridding_bench.cpp).
  for (LaneKernel kernel : {LaneKernel::kAvx512Fma, LaneKernel::kAvx2Fma, LaneKernel::kAvx2, LaneKernel::kSse2}) {
    if (laneKernelSupported(kernel)) return kernel;
  }
  return LaneKernel::kScalar;
}

void sumLanes(LaneKernel kernel, const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums) {
  switch (kernel) {
#if defined(__x86_64__)
    case LaneKernel::kSse2:
      sumLanesSse2(points, nodeX, nodes, sums);
      return;
    case LaneKernel::kAvx2:
      sumLanesAvx2(points, nodeX, nodes, sums);
      return;
    case LaneKernel::kAvx512:
      sumLanesAvx512(points, nodeX, nodes, sums);
      return;
    case LaneKernel::kAvx2Fma:
      sumLanesAvx2Fma(points, nodeX, nodes, sums);
      return;
    case LaneKernel::kAvx512Fma:
      sumLanesAvx512Fma(points, nodeX, nodes, sums);
      return;
#endif
    default:
      sumLanesScalar(points, nodeX, nodes, sums);
      return;
  }
}

}  // namespace kartovan
