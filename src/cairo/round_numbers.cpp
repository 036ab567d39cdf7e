/*
 * Picks round steps and writes numbers with few decimals. plainNumber does the printing;
 * distinctNumbers raises the decimals until neighbours can be told apart, and boundNumbers builds
 * on it for class bounds.
 */
#include "cairo/round_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kartovan {

// The step is 1, 2, 5 or 10 times the power of ten at or below `rough`: 0.3 has the power 0.1 and
// gives 0.5.
double roundStepAtLeast(double rough) {
  // Written as a negation so that NaN is caught too.
  if (!(rough > 0) || !std::isfinite(rough)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double step : {1.0, 2.0, 5.0, 10.0}) {
    // A rounding of the power must not make 1 x power miss `rough` itself.
    if (step * power >= rough * (1 - 1e-12)) return step * power;
  }
  return 10 * power;
}

int decimalsOfStep(double step) {
  step = std::fabs(step);
  for (int decimals = 0; decimals < 10; ++decimals) {
    const double scaled = step * std::pow(10.0, decimals);
    // The tolerance is relative, so a small step is not taken for 0: 0.25 fails as 0.25 and 2.5
    // and passes as 25, giving 2.
    if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled) return decimals;
  }
  return 10;
}

std::string plainNumber(double value, int decimals) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 20), value);
  std::string result = text;
  // A small negative value that rounds to zero loses its sign: -0.04 with one decimal is "0.0".
  if (result.find_first_not_of("-0.") == std::string::npos && result[0] == '-') result.erase(0, 1);
  return result;
}

std::vector<std::string> distinctNumbers(const std::vector<double>& values) {
  double gap = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    const double d = std::fabs(values[i] - values[i - 1]);
    if (d > 0 && (gap == 0 || d < gap)) gap = d;
  }
  std::vector<std::string> texts(values.size());
  for (int decimals = 0;; ++decimals) {
    bool apart = true;
    for (std::size_t i = 0; i < values.size(); ++i) {
      texts[i] = plainNumber(values[i], decimals);
      // Rounding may move a value by a hundredth of the smallest gap at most: for 0, 12.5 and 25
      // that is 0.125, so whole numbers fail and one decimal passes.
      if (gap > 0 && std::fabs(std::strtod(texts[i].c_str(), nullptr) - values[i]) > gap * 1e-2) apart = false;
      if (i > 0 && values[i] != values[i - 1] && texts[i] == texts[i - 1]) apart = false;
    }
    if (apart || decimals >= 10) return texts;
  }
}

std::vector<std::string> boundNumbers(const std::vector<double>& bounds) {
  if (bounds.size() < 3) return distinctNumbers(bounds);
  const std::vector<double> inner(bounds.begin() + 1, bounds.end() - 1);
  std::vector<std::string> texts = distinctNumbers(inner);
  const std::string& first = texts.front();
  const std::size_t point = first.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(first.size() - point - 1);
  // The outer bounds do not raise the inner ones' decimals; they only get more themselves while
  // they read like their neighbour. Bounds 9.7, 10, 20, 47.3 become "9.7", "10", "20", "47".
  const auto end = [&](double value, const std::string& neighbour) {
    for (int d = decimals;; ++d) {
      const std::string text = plainNumber(value, d);
      if (text != neighbour || d >= 10) return text;
    }
  };
  // Both ends are made before either is inserted, while front() and back() are still the inner
  // neighbours.
  const std::string low = end(bounds.front(), texts.front()), high = end(bounds.back(), texts.back());
  texts.insert(texts.begin(), low);
  texts.push_back(high);
  return texts;
}

}  // namespace kartovan
