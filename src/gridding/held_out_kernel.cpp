// The held-out kernel in the compiler's generic vector code for the baseline
// instruction set, and the choice among the kernels.
#include "gridding/held_out_kernel.h"

#include <cmath>

#include "gridding/held_out_kernel_body.h"

namespace kartovan {

namespace {

struct GenericOps : HeldOutVectorMasks {
  static HeldOutVec sqrt(HeldOutVec v) {
    for (std::size_t k = 0; k < sizeof(HeldOutVec) / sizeof(float); ++k) v[k] = std::sqrt(v[k]);
    return v;
  }
  static bool any(HeldOutMask m) {
    std::int32_t all = 0;
    for (std::size_t k = 0; k < sizeof(HeldOutVec) / sizeof(float); ++k) all |= m[k];
    return all != 0;
  }
};

}  // namespace

void sumHeldOutLanesGeneric(const HeldOutKernelInput& input, const Real* positionX, const Real* positionY,
                            HeldOutLaneSums& sums) {
  sumHeldOut<GenericOps>(input, positionX, positionY, sums);
}

void sumHeldOutLanes(LaneKernel kernel, const HeldOutKernelInput& input, const Real* positionX,
                     const Real* positionY, HeldOutLaneSums& sums) {
#if defined(__x86_64__)
  // The held-out kernels divide twice; those of the same width stand for
  // the lane kernels with FMA.
  if ((kernel == LaneKernel::kAvx512 || kernel == LaneKernel::kAvx512Fma) && laneKernelSupported(kernel)) {
    sumHeldOutLanesAvx512(input, positionX, positionY, sums);
    return;
  }
  if ((kernel == LaneKernel::kAvx2 || kernel == LaneKernel::kAvx2Fma) && laneKernelSupported(kernel)) {
    sumHeldOutLanesAvx2(input, positionX, positionY, sums);
    return;
  }
#else
  (void)kernel;
#endif
  sumHeldOutLanesGeneric(input, positionX, positionY, sums);
}

}  // namespace kartovan
