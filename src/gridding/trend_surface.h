// The polynomial trend surface estimator: the sum of typed coefficients
// times the monomials X^(k-j) Y^j of the node's raw coordinates, in the term
// order 1, X, Y, X^2, XY, Y^2, X^3, ... up to Y^8 (45 terms, order 8).
#pragma once

#include <array>
#include <span>

#include "fields/real.h"
#include "grid_save/node_record.h"

namespace kartovan {

inline constexpr int kTermCount = 45;

struct TrendSurfaceInput {
  // The polynomial order as last typed; may lie outside 0 to 8 when the
  // order was refused. Degrees whose terms would pass term 45 are not built.
  Integer polynomialOrder = 0;
  // Coefficients 1 to coefficients.size(), at most 45.
  std::span<const Real> coefficients;
};

// Terms 1 to 45 (index 0 is term 1) at (x, y): term 1 is 1; of the k + 1
// terms of degree k, each of the first k is the term k places before it
// times x, and the last is the last term of degree k - 1 times y. Terms of
// degrees not built stay 0. Error 6 on overflow.
std::array<Real, kTermCount> trendSurfaceTerms(Integer polynomialOrder, Real x, Real y);

// The node record for the node at (nodeX, nodeY): the sum of coefficient i
// times term i in order from 0, with count 1. Error 6 on overflow.
NodeRecord estimateTrendSurface(const TrendSurfaceInput& input, Real nodeX, Real nodeY);

}  // namespace kartovan
