// The trend surface of a given order fitted to the control points by least
// squares, in double precision: the design matrix holds the surface's terms
// in its own term order (1, X, Y, X^2, XY, Y^2, ...) at each point's raw
// coordinates, each column is scaled to unit length, and the scaled matrix
// is factored by Householder QR. Its condition number (largest over
// smallest singular value) says how far the coefficients can be trusted.
#pragma once

#include <span>
#include <vector>

#include "fields/real.h"

namespace kartovan {

// Above this condition number a fit is badly conditioned: its coefficients
// may carry few correct digits.
inline constexpr double kBadlyConditioned = 1e6;

struct TrendSurfaceFit {
  // Coefficients in term order; empty when the matrix is singular.
  std::vector<double> coefficients;
  // Of the column-scaled design matrix; infinite when it is singular.
  double conditionNumber = 0;
  // Fewer points than terms, a term that is 0 at every point, or a smallest
  // singular value within rounding of zero (below max(points, terms) x
  // 2^-52 times the largest).
  bool singular() const { return coefficients.empty(); }
};

// The fit of the surface of `order` (0 to 8) to the points (x[i], y[i], z[i]).
TrendSurfaceFit fitTrendSurface(Integer order, std::span<const Real> x, std::span<const Real> y,
                                std::span<const Real> z);

}  // namespace kartovan
