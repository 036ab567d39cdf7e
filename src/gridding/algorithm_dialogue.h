// The algorithm and search radius dialogue of the Gridding Sequence: the
// choice of estimator (inverse-distance, inverse-distance-squared or a
// polynomial trend surface with typed coefficients), the search radius for
// the weighted averages and the pause before the grid-save file is written.
#pragma once

#include <string>

#include "dialogue/real.h"

namespace kartovan {

class Session;

inline constexpr Integer kHighestPolynomialOrder = 8;

// The number of coefficients of a surface of `order`, 0 to 8:
// (order + 1)(order + 2) / 2.
Integer coefficientCountFor(Integer order);

// The algorithm number a typed answer gives: 2 for an empty answer, else
// the leading number of the text (0 when there is none); error 6 when that
// number is out of range.
Real algorithmNumberFor(const std::string& answer);

// Runs the dialogue from the menu to the closing "=" rule and stores the
// choices in the program state.
void runAlgorithmDialogue(Session& session);

}  // namespace kartovan
