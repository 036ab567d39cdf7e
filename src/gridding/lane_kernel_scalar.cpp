// The lane kernel with one node per lane in plain single-precision code:
// the fallback where no vector kernel runs.
#include <cmath>
#include <cstddef>

#include "gridding/lane_kernel.h"
#include "gridding/lane_kernel_body.h"

namespace kartovan {

namespace {

// With one lane a vector is a plain float and a mask a bool, yet the shared body still handles two
// vectors per block, so each pass takes two nodes and reads both.
struct ScalarLanes {
  using Vec = float;
  using Mask = bool;
  using Count = int;
  static constexpr std::size_t kLanes = 1;
  // False keeps the body on its two-division path: it never computes the fused range, and so this
  // type needs no multiplyAdd or negatedMultiplyAdd.
  static constexpr bool kFusedQuotient = false;

  static Vec load(const float* from) { return *from; }
  static void store(float* to, Vec v) { *to = v; }
  static Vec broadcast(float value) { return value; }
  static Vec add(Vec a, Vec b) { return a + b; }
  static Vec sub(Vec a, Vec b) { return a - b; }
  static Vec mul(Vec a, Vec b) { return a * b; }
  static Vec div(Vec a, Vec b) { return a / b; }
  static Vec sqrt(Vec v) { return std::sqrt(v); }

  static Mask noLanes() { return false; }
  // False when either side is NaN. The body relies on this: a lane that met its coincident point
  // gets a NaN node X, and its later distances must fail here.
  static Mask lessOrEqual(Vec a, Vec b) { return a <= b; }
  static Mask less(Vec a, Vec b) { return a < b; }
  static Mask both(Mask a, Mask b) { return a && b; }
  static Mask either(Mask a, Mask b) { return a || b; }
  static Mask without(Mask a, Mask b) { return a && !b; }
  static bool none(Mask m) { return !m; }
  static bool any(Mask m) { return m; }
  static bool all(Mask m) { return m; }
  static Vec select(Mask m, Vec a, Vec b) { return m ? a : b; }
  static Count noCount() { return 0; }
  static Count countIf(Count c, Mask m) { return m ? c + 1 : c; }
  static Count countAll(Count c, int n) { return c + n; }
  static void storeCount(float* to, Count c) { *to = static_cast<float>(c); }
  static void storeMask(unsigned char* to, Mask m) { *to = m ? 1 : 0; }
};

}  // namespace

// The node count must be even, since a block always loads and stores two nodes.
void sumLanesScalar(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums) {
  sumLaneRow<ScalarLanes>(points, nodeX, nodes, sums);
}

}  // namespace kartovan
