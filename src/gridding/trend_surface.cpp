/*
 * Evaluates a polynomial in X and Y at a node by building each degree's monomials from the degree
 * below, then summing them against the coefficients with overflow-checked arithmetic.
 */
#include "gridding/trend_surface.h"

#include <algorithm>

#include "fields/checked_real.h"

namespace kartovan {

std::array<Real, kTermCount> trendSurfaceTerms(Integer polynomialOrder, Real x, Real y) {
  std::array<Real, kTermCount> term{};  // term i + 1 at index i
  term[0] = 1.0f;
  for (int k = 1; k <= polynomialOrder; ++k) {
    // Degree 2 has first 3 and last 5: term[3] = term[1] * x, term[4] = term[2] * x, term[5] =
    // term[2] * y.
    const int first = k * (k + 1) / 2;
    const int last = first + k;
    if (last >= kTermCount) break;
    for (int i = first; i < last; ++i) term[i] = checkedProduct(term[i - k], x);
    term[last] = checkedProduct(term[first - 1], y);
  }
  return term;
}

NodeRecord estimateTrendSurface(const TrendSurfaceInput& input, Real nodeX, Real nodeY) {
  const std::array<Real, kTermCount> terms = trendSurfaceTerms(input.polynomialOrder, nodeX, nodeY);
  const std::size_t count = std::min<std::size_t>(input.coefficients.size(), kTermCount);
  Real value = 0;
  for (std::size_t i = 0; i < count; ++i) value = checkedSum(value, checkedProduct(input.coefficients[i], terms[i]));
  return NodeRecord{value, 1};
}

}  // namespace kartovan
