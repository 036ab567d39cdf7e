// The algorithm and search radius dialogue of the Gridding Sequence: the
// choice of estimator (inverse-distance, inverse-distance-squared or a
// polynomial trend surface with typed coefficients), the search radius for
// the weighted averages and the pause before the grid-save file is written.
#pragma once

#include <string>
#include <string_view>

#include "fields/real.h"

namespace kartovan {

class Session;
struct ProgramState;

inline constexpr Integer kHighestPolynomialOrder = 8;

// The number of coefficients of a surface of `order`, 0 to 8:
// (order + 1)(order + 2) / 2.
Integer coefficientCountFor(Integer order);

// The algorithm number a typed answer gives: 2 for an empty answer, else
// the leading number of the text (0 when there is none); error 6 when that
// number is out of range.
Real algorithmNumberFor(const std::string& answer);

// The rules the dialogue judges its answers by: an algorithm number within
// 1 to 3 is accepted, exactly 3 asks the polynomial questions, an order
// within 0 to 8 is accepted.
bool isAlgorithmNumberAccepted(Real number);
bool asksPolynomial(Real algorithmNumber);
bool isPolynomialOrderAccepted(Integer order);
inline constexpr std::string_view kAlgorithmRefusedMessage = "ERROR--please choose a number between 1 and 3";
inline constexpr std::string_view kOrderRefusedMessage = "ERROR--polynomial order must be between 0 and 8";

// The squared search radius of the radius in the program state; error 6
// beyond the real range.
void storeSquaredSearchRadius(ProgramState& state);

// Runs the dialogue from the menu to the closing "=" rule and stores the
// choices in the program state.
void runAlgorithmDialogue(Session& session);

}  // namespace kartovan
