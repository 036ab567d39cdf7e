/*
 * Asks the processor at run time which kernels it can execute, and forwards block recognition to
 * the kernel the caller names. The forwarding checks nothing, so a caller passes only a kernel
 * that plainBlockKernelSupported accepts.
 */
#include "grid_save/plain_block_kernel.h"

#include <initializer_list>

namespace kartovan {

bool plainBlockKernelSupported(PlainBlockKernel kernel) {
  switch (kernel) {
    case PlainBlockKernel::kScalar:
      return true;
#if defined(__x86_64__)
    case PlainBlockKernel::kSse2:
      return true;  // part of every x86-64 processor
    case PlainBlockKernel::kAvx2:
      return __builtin_cpu_supports("avx2");
#else
    default:
      return false;
#endif
  }
  return false;
}

PlainBlockKernel fastestPlainBlockKernel() {
  // Initialized once, on the first call, even with several threads; later calls reuse the answer.
  static const PlainBlockKernel fastest = [] {
    for (PlainBlockKernel kernel : {PlainBlockKernel::kAvx2, PlainBlockKernel::kSse2}) {
      if (plainBlockKernelSupported(kernel)) return kernel;
    }
    return PlainBlockKernel::kScalar;
  }();
  return fastest;
}

std::size_t recognizePlainBlock(PlainBlockKernel kernel, const char* bytes, std::size_t limit, std::size_t& length) {
  switch (kernel) {
#if defined(__x86_64__)
    case PlainBlockKernel::kSse2:
      return recognizePlainBlockSse2(bytes, limit, length);
    case PlainBlockKernel::kAvx2:
      return recognizePlainBlockAvx2(bytes, limit, length);
#endif
    // Off x86-64, kSse2 and kAvx2 land here too.
    default:
      return recognizePlainBlockScalar(bytes, limit, length);
  }
}

}  // namespace kartovan
