// The folds of a blocked cross-validation and the typed texts of fitted
// coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "dialogue/answers.h"
#include "fields/program_error.h"
#include "tools/typed_number.h"
#include "tools/validation_folds.h"

namespace kartovan::tools {
namespace {

// The range runs from -30 to 70, so the block origin is a negative minimum taken from the points,
// not 0.
struct Scatter {
  std::vector<Real> x, y;
  explicit Scatter(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<Real> at(-30, 70);
    for (int i = 0; i < 300; ++i) {
      x.push_back(at(random));
      y.push_back(at(random));
    }
  }
};

TEST(ValidationFolds, WholeBlocksAreDealtEvenlyAndTheSeedDecides) {
  const Scatter s(5);
  const double side = 10;
  // Works out the cell from the coordinates again, so the test compares geometry and does not
  // depend on how foldsOf numbers its blocks.
  const auto blockOf = [&](std::size_t i) {
    const double left = *std::min_element(s.x.begin(), s.x.end()), bottom = *std::min_element(s.y.begin(), s.y.end());
    return std::pair{std::floor((s.x[i] - left) / side), std::floor((s.y[i] - bottom) / side)};
  };
  for (int folds : {2, 5, 7}) {
    const std::vector<int> fold = foldsOf(s.x, s.y, folds, side, 1);
    std::map<std::pair<double, double>, int> foldOfBlock;
    std::vector<std::set<std::pair<double, double>>> blocksOfFold(folds);
    for (std::size_t i = 0; i < fold.size(); ++i) {
      ASSERT_GE(fold[i], 0);
      ASSERT_LT(fold[i], folds);
      // The first point of a block records its fold; emplace leaves that entry alone for later
      // points, which must then match it.
      const auto [it, added] = foldOfBlock.emplace(blockOf(i), fold[i]);
      EXPECT_EQ(it->second, fold[i]) << "a block split between folds";
      blocksOfFold[fold[i]].insert(blockOf(i));
    }
    EXPECT_EQ(foldOfBlock.size(), blocksHoldingPoints(s.x, s.y, side));
    for (const auto& blocks : blocksOfFold) {
      // Dealing in turn gives each fold the whole quotient or one more: 23 blocks in 5 folds make
      // 5, 5, 5, 4 and 4, against 23 / 5 = 4.
      EXPECT_LE(std::abs(static_cast<int>(blocks.size()) - static_cast<int>(foldOfBlock.size()) / folds), 1);
    }
  }
  EXPECT_EQ(foldsOf(s.x, s.y, 5, side, 9), foldsOf(s.x, s.y, 5, side, 9));
  EXPECT_NE(foldsOf(s.x, s.y, 5, side, 9), foldsOf(s.x, s.y, 5, side, 10));
  // Without a block side every point is a block of its own.
  const std::vector<int> single = foldsOf(s.x, s.y, 3, std::nullopt, 1);
  EXPECT_EQ(blocksHoldingPoints(s.x, s.y, std::nullopt), s.x.size());
  // 300 single-point blocks divide evenly by 3, so the count is exact.
  for (int f = 0; f < 3; ++f) EXPECT_EQ(std::count(single.begin(), single.end(), f), 100);
}

TEST(TypedNumber, ReadsBackAsTheNearestRealInFewDigits) {
  struct Case {
    double value;
    const char* text;
  };
  // The text need not hold every digit of the double: 976.3281 is enough because Real is coarser
  // and both round to the same value.
  const Case cases[] = {{0, "0"}, {1.5, "1.5"}, {-0.1, "-0.1"}, {976.328125, "976.3281"}, {1e-10, "1E-10"},
                        {-2.5e20, "-2.5E+20"}};
  for (const Case& c : cases) {
    const TypedNumber typed = typedNumberFor(c.value);
    EXPECT_EQ(typed.text, c.text);
    EXPECT_EQ(typed.value, static_cast<Real>(c.value)) << c.text;
  }
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 2000; ++i) {
    // Magnitudes stay below 10 x 10^30, inside the range of Real. The text is then read by the
    // answer parser, so text and value are checked separately against the same rounding.
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const TypedNumber typed = typedNumberFor(value);
    ASSERT_EQ(judgeNumberAnswer(typed.text).value, static_cast<Real>(value)) << typed.text;
    ASSERT_EQ(typed.value, static_cast<Real>(value)) << typed.text;
  }
  // 1e39 is beyond the single-precision maximum of about 3.4E+38, so there is no number to type.
  EXPECT_THROW(typedNumberFor(1e39), ProgramError);
}

}  // namespace
}  // namespace kartovan::tools
