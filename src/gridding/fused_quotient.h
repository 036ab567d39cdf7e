// Z/w from the correctly rounded reciprocal r = 1/w with a product and two
// fused multiply-adds instead of a second division:
//
//   q = Z r,   e = Z - q w (fused: exact),   q' = q + e r (fused: rounded once).
//
// q lies within one unit in the last place of Z/w, so the remainder e is a
// float: its spacing is at least 2^(exponent of Z - 47) and it needs no
// more than 24 bits. With e exact and r within half a unit of 1/w, q' is
// Z/w correctly rounded (Markstein's theorem), as long as no step leaves the
// normal range. The kernels with FMA take this path for a point only when
// that holds for every w a lane can meet in the row, with a margin of a
// factor 2 or more at each bound:
//   - w within [2^-125, 2^125], so that r is normal;
//   - |Z| at least 2^-100, so that the remainder's spacing stays above the
//     smallest subnormal (subnormals, infinities, NaN and -0 are left out;
//     +0 goes through every step as +0, which is +0 / w);
//   - |Z/w| within [2^-123, 2^124], so that q and q' are normal.
// Every other point takes the true division.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kartovan {

// The magnitudes of Z whose quotients by every w of a row the fused steps
// give exactly.
struct FusedQuotientRange {
  float least = std::numeric_limits<float>::infinity();
  float greatest = 0;
  bool positiveZero = false;

  // False for a NaN.
  bool admits(float z) const {
    const float magnitude = std::fabs(z);
    return (magnitude >= least && magnitude <= greatest) || (positiveZero && std::bit_cast<std::uint32_t>(z) == 0);
  }
};

// The range for divisors within [wLeast, wGreatest]; empty when that
// interval reaches beyond [2^-125, 2^125] or a bound is NaN. Rounding the
// bounds to float moves them by far less than their margins.
inline FusedQuotientRange fusedQuotientRange(double wLeast, double wGreatest) {
  FusedQuotientRange range;
  if (!(wLeast >= 0x1p-125 && wGreatest <= 0x1p125 && wLeast <= wGreatest)) return range;
  range.least = static_cast<float>(std::max(0x1p-100, wGreatest * 0x1p-123));
  range.greatest = static_cast<float>(std::min(0x1p125, wLeast * 0x1p124));
  range.positiveZero = true;
  return range;
}

// The steps above in every lane of V, where r = 1/w, w being `divisor` in
// the lanes that use the point and +infinity in the others. Those others
// have r = +0, and q = Z x 0, a zero of Z's sign, is already their exact
// Z/w; with the finite divisor in the remainder (not +infinity, which would
// make it NaN), e = Z and q' = Z x 0 + q is that same zero. No select is
// needed. A lane whose divisor is NaN (a node that has met its coincident
// point) gets NaN, in sums that mean nothing.
template <class V>
typename V::Vec fusedQuotient(typename V::Vec z, typename V::Vec divisor, typename V::Vec r) {
  const typename V::Vec q = V::mul(z, r);
  const typename V::Vec remainder = V::negatedMultiplyAdd(q, divisor, z);
  return V::multiplyAdd(remainder, r, q);
}

}  // namespace kartovan
