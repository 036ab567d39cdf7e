// Numbers as a map's reader reads them: plain decimals, never exponents,
// with as few digits as tell the values apart, and round steps between
// them (1, 2 or 5 times a power of ten).
#pragma once

#include <string>
#include <vector>

namespace kartovan {

// The smallest of 1, 2 or 5 times a power of ten at or above `rough` (> 0).
double roundStepAtLeast(double rough);

// The decimals that show every multiple of `step` exactly enough: 0 for a
// step of 1 or more, 1 for 0.5 or 0.1, 2 for 0.25...
int decimalsOfStep(double step);

// `value` with `decimals` decimals, "-0" written as "0".
std::string plainNumber(double value, int decimals);

// The values, each with the fewest decimals (the same for all) at which
// neighbours in the list read differently and each reads within a
// hundredth of the smallest gap between them, or at most 10 decimals.
std::vector<std::string> distinctNumbers(const std::vector<double>& values);

// A legend's class bounds, rising: the inner ones (the levels) by
// distinctNumbers, the two ends (the data's least and greatest value) with
// as many more decimals as they need to read apart from their neighbours.
std::vector<std::string> boundNumbers(const std::vector<double>& bounds);

}  // namespace kartovan
