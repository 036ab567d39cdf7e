/*
 * Checks the least-squares fit from both sides: points sampled from a known polynomial must give
 * its coefficients back, and points that cannot determine the terms must be reported as singular.
 * A third test compares the condition number of one surface sampled around the origin and far from
 * it. The sampler's fixed seeds make each run use the same points.
 */
#include "gridding/trend_surface_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace kartovan {
namespace {

// Points on which a known polynomial is sampled exactly (in double).
struct Sample {
  std::vector<Real> x, y, z;
};

// The coefficients must cover all (order + 1)(order + 2) / 2 terms, 6 for order 2, since the loops
// index them unchecked.
Sample sampleOf(Integer order, const std::vector<double>& coefficients, double offset, double spread,
                unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> at(0, spread);
  Sample s;
  for (int i = 0; i < 200; ++i) {
    // Rounded to Real before the value is computed, so that Z belongs to the coordinates the fit
    // receives.
    const auto x = static_cast<Real>(offset + at(random)), y = static_cast<Real>(offset + at(random));
    double value = 0;
    std::size_t term = 0;
    for (int k = 0; k <= order; ++k) {
      for (int j = 0; j <= k; ++j) value += coefficients[term++] * std::pow(double{x}, k - j) * std::pow(double{y}, j);
    }
    s.x.push_back(x);
    s.y.push_back(y);
    s.z.push_back(static_cast<Real>(value));
  }
  return s;
}

TEST(TrendSurfaceFit, RecoversThePolynomialInTermOrder) {
  struct Case {
    Integer order;
    std::vector<double> coefficients;
    double offset, spread;
    double tolerance;  // relative, of each coefficient
  };
  const Case cases[] = {
      {0, {42}, 0, 10, 1e-7},
      {1, {5, 2, -1}, 0, 10, 1e-6},                 // 5 + 2x - y: X before Y
      {2, {1, 0.5, -0.25, 0.01, 0.02, -0.03}, 0, 100, 1e-4},
      {2, {1, 0.5, -0.25, 0.01, 0.02, -0.03}, -50, 100, 1e-4},
  };
  for (const Case& c : cases) {
    const Sample s = sampleOf(c.order, c.coefficients, c.offset, c.spread, 3);
    const TrendSurfaceFit fit = fitTrendSurface(c.order, s.x, s.y, s.z);
    ASSERT_FALSE(fit.singular()) << "order " << c.order;
    ASSERT_EQ(fit.coefficients.size(), c.coefficients.size());
    // The tolerance is relative only for coefficients above 1 in size: 0.01 at 1e-4 may be off by
    // 1e-4, which is 1% of it.
    for (std::size_t i = 0; i < c.coefficients.size(); ++i) {
      // Z holds single-precision values, so the fit recovers them to about that.
      EXPECT_NEAR(fit.coefficients[i], c.coefficients[i], c.tolerance * std::max(1.0, std::fabs(c.coefficients[i])))
          << "order " << c.order << " coefficient " << i + 1;
    }
    EXPECT_GE(fit.conditionNumber, 1.0);
  }
}

TEST(TrendSurfaceFit, ConditionGrowsWithRawCoordinatesFarFromTheOrigin) {
  const std::vector<double> surface{5, 2, -1, 0.1, 0.2, 0.3};
  // Both samples share a seed, so only the offset differs. Near coordinates run from -50 to 50;
  // far ones from 100000 to 100100 vary by 0.1%, which leaves the scaled columns almost parallel
  // to the constant one.
  const Sample near = sampleOf(2, surface, -50, 100, 4);
  const Sample far = sampleOf(2, surface, 1e5, 100, 4);
  const double nearCondition = fitTrendSurface(2, near.x, near.y, near.z).conditionNumber;
  const double farCondition = fitTrendSurface(2, far.x, far.y, far.z).conditionNumber;
  EXPECT_LT(nearCondition, 100);
  EXPECT_GT(farCondition, kBadlyConditioned);
}

TEST(TrendSurfaceFit, SingularWhenTheTermsCannotBeTold) {
  struct Case {
    std::string name;
    Integer order;
    std::vector<Real> x, y;
  };
  const Case cases[] = {
      {"fewer points than terms", 2, {0, 1, 2, 3, 4}, {0, 1, 0, 2, 5}},
      {"all on one line", 1, {0, 1, 2, 3}, {0, 2, 4, 6}},
      {"a term zero everywhere", 1, {0, 1, 2, 3}, {0, 0, 0, 0}},
      {"one position", 1, {3, 3, 3, 3}, {7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    // A constant Z would suit the constant term alone, so the result has to come from the
    // positions.
    const std::vector<Real> z(c.x.size(), 1.0f);
    const TrendSurfaceFit fit = fitTrendSurface(c.order, c.x, c.y, z);
    EXPECT_TRUE(fit.singular()) << c.name;
    EXPECT_TRUE(std::isinf(fit.conditionNumber)) << c.name;
  }
}

}  // namespace
}  // namespace kartovan
