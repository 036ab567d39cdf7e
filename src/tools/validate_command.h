// kartovan-tools validate POINTS [options]: how well the estimator the grid
// options choose predicts the points themselves, by leave-one-out or
// blocked k-fold cross-validation, over sweeps of powers and radii; or, for
// the trend surface, its residuals and its coefficients fitted by least
// squares.
#pragma once

#include "tools/command_table.h"

namespace kartovan::tools {

const Command& validateCommand();

}  // namespace kartovan::tools
