/*
 * Fits polynomial coefficients to scattered points by least squares in double precision. The
 * design matrix gets one row per point and one column per term, its columns are scaled to unit
 * length, and Householder QR reduces it to a triangle. The triangle's singular values decide
 * whether the fit is usable before back substitution solves for the coefficients. Each early
 * return leaves the condition number infinite and the coefficients unset.
 */
#include "gridding/trend_surface_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gridding/algorithm_dialogue.h"

namespace kartovan {

namespace {

// Column-major n x m matrix.
struct Matrix {
  std::size_t rows = 0, columns = 0;
  std::vector<double> values;
  double& at(std::size_t i, std::size_t j) { return values[j * rows + i]; }
  double at(std::size_t i, std::size_t j) const { return values[j * rows + i]; }
};

// The terms at (x, y) in double, built as the estimator builds them.
void termsAt(Integer order, double x, double y, std::span<double> term) {
  // There is no cap on the degree here, so `term` must hold (order + 1)(order + 2) / 2 values.
  term[0] = 1;
  for (int k = 1; k <= order; ++k) {
    const int first = k * (k + 1) / 2;
    for (int i = first; i < first + k; ++i) term[i] = term[i - k] * x;
    term[first + k] = term[first - 1] * y;
  }
}

// The singular values of the square upper-triangular `r` by one-sided
// Jacobi rotations of its columns until every pair is orthogonal.
std::vector<double> singularValues(Matrix r) {
  const std::size_t m = r.columns;
  const double eps = std::numeric_limits<double>::epsilon();
  for (int sweep = 0; sweep < 60; ++sweep) {
    bool rotated = false;
    for (std::size_t p = 0; p + 1 < m; ++p) {
      for (std::size_t q = p + 1; q < m; ++q) {
        double alpha = 0, beta = 0, gamma = 0;
        for (std::size_t i = 0; i < r.rows; ++i) {
          alpha += r.at(i, p) * r.at(i, p);
          beta += r.at(i, q) * r.at(i, q);
          gamma += r.at(i, p) * r.at(i, q);
        }
        // Skipping gamma == 0 also keeps the division below defined, as when a column is all
        // zeros.
        if (gamma == 0 || std::fabs(gamma) <= eps * std::sqrt(alpha * beta)) continue;
        rotated = true;
        const double zeta = (beta - alpha) / (2 * gamma);
        // The smaller root of t^2 + 2 zeta t - 1 = 0, which keeps the rotation within 45 degrees.
        // Columns of equal length give zeta 0 and t of magnitude 1.
        const double t = std::copysign(1.0, zeta) / (std::fabs(zeta) + std::sqrt(1 + zeta * zeta));
        const double c = 1 / std::sqrt(1 + t * t), s = c * t;
        for (std::size_t i = 0; i < r.rows; ++i) {
          const double a = r.at(i, p), b = r.at(i, q);
          r.at(i, p) = c * a - s * b;
          r.at(i, q) = s * a + c * b;
        }
      }
    }
    if (!rotated) break;
  }
  // Once the columns are orthogonal, their lengths are the singular values, in no particular
  // order.
  std::vector<double> values(m);
  for (std::size_t j = 0; j < m; ++j) {
    double norm = 0;
    for (std::size_t i = 0; i < r.rows; ++i) norm += r.at(i, j) * r.at(i, j);
    values[j] = std::sqrt(norm);
  }
  return values;
}

}  // namespace

TrendSurfaceFit fitTrendSurface(Integer order, std::span<const Real> x, std::span<const Real> y,
                                std::span<const Real> z) {
  TrendSurfaceFit fit;
  fit.conditionNumber = std::numeric_limits<double>::infinity();
  const std::size_t n = x.size();
  const auto m = static_cast<std::size_t>(coefficientCountFor(order));
  // Fewer points than terms cannot determine the coefficients.
  if (n < m) return fit;

  Matrix a{n, m, std::vector<double>(n * m)};
  std::vector<double> terms(m), b(z.begin(), z.end());
  for (std::size_t i = 0; i < n; ++i) {
    termsAt(order, x[i], y[i], terms);
    for (std::size_t j = 0; j < m; ++j) a.at(i, j) = terms[j];
  }
  std::vector<double> scale(m);
  for (std::size_t j = 0; j < m; ++j) {
    double norm = 0;
    for (std::size_t i = 0; i < n; ++i) norm = std::hypot(norm, a.at(i, j));
    // Stops on a column of zeros, such as the X term when every x is 0, and on NaN or infinity.
    if (!(norm > 0) || !std::isfinite(norm)) return fit;
    scale[j] = norm;
    for (std::size_t i = 0; i < n; ++i) a.at(i, j) /= norm;
  }

  // Householder QR: column j's reflection zeroes it below the diagonal and
  // is applied to the columns after it and to b.
  for (std::size_t j = 0; j < m; ++j) {
    double norm = 0;
    for (std::size_t i = j; i < n; ++i) norm = std::hypot(norm, a.at(i, j));
    if (norm == 0) return fit;
    // Taking the sign opposite to the diagonal avoids cancellation in v. For the column (3, 4),
    // norm is 5, alpha is -5 and v is (8, 4); vv is 80, dot is 40 and factor is 1, so the column
    // becomes (-5, 0).
    const double alpha = a.at(j, j) > 0 ? -norm : norm;
    a.at(j, j) -= alpha;  // v = x - alpha e1, kept in place of the column
    double vv = 0;
    for (std::size_t i = j; i < n; ++i) vv += a.at(i, j) * a.at(i, j);
    const auto reflect = [&](auto&& element) {
      double dot = 0;
      for (std::size_t i = j; i < n; ++i) dot += a.at(i, j) * element(i);
      const double factor = 2 * dot / vv;
      for (std::size_t i = j; i < n; ++i) element(i) -= factor * a.at(i, j);
    };
    for (std::size_t k = j + 1; k < m; ++k) reflect([&](std::size_t i) -> double& { return a.at(i, k); });
    reflect([&](std::size_t i) -> double& { return b[i]; });
    // Column j held v until here, so it can be cleared only after the last reflect.
    for (std::size_t i = j + 1; i < n; ++i) a.at(i, j) = 0;
    a.at(j, j) = alpha;
  }

  Matrix r{m, m, std::vector<double>(m * m)};
  for (std::size_t j = 0; j < m; ++j) {
    for (std::size_t i = 0; i <= j; ++i) r.at(i, j) = a.at(i, j);
  }
  // singularValues rotates its own copy, so r stays triangular for the back substitution.
  const std::vector<double> sigma = singularValues(r);
  const double largest = *std::max_element(sigma.begin(), sigma.end());
  const double smallest = *std::min_element(sigma.begin(), sigma.end());
  const double tolerance = static_cast<double>(std::max(n, m)) * std::numeric_limits<double>::epsilon() * largest;
  // Written negated so that a NaN also counts as rank deficient.
  if (!(smallest > tolerance)) return fit;
  fit.conditionNumber = largest / smallest;

  // R c = Q^T b, then the scaling undone.
  std::vector<double> c(m);
  // Runs from the last row up, since row j needs every c[k] with k > j.
  for (std::size_t j = m; j-- > 0;) {
    double sum = b[j];
    for (std::size_t k = j + 1; k < m; ++k) sum -= r.at(j, k) * c[k];
    c[j] = sum / r.at(j, j);
  }
  // Column j was divided by scale[j], so its solved coefficient is scale[j] times too large for
  // the raw terms.
  for (std::size_t j = 0; j < m; ++j) c[j] /= scale[j];
  fit.coefficients = c;
  return fit;
}

}  // namespace kartovan
