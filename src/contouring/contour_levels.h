// Contour levels of a map: 21 classes of equal width from a lowest contour
// value at or below Z-minimum, and the symbol that draws each class. Filled
// and blank classes alternate, so the band edges are the contour lines.
#pragma once

#include <string_view>

#include "dialogue/program_state.h"
#include "dialogue/real.h"

namespace kartovan {

inline constexpr Integer kContourClassCount = 21;

// Position 1 is for undefined nodes; class k is drawn at position k + 2.
inline constexpr std::string_view kSymbolString = "*E D C B A $ 1 2 3 4 5 ";
inline constexpr int kUndefinedPosition = 1;
inline constexpr int kLowestDefinedPosition = 2;
// The last position of the string: the blank class at or above the highest
// contour value, one past the 21 classes.
inline constexpr int kHighestDefinedPosition = static_cast<int>(kSymbolString.size());
static_assert(kHighestDefinedPosition == kLowestDefinedPosition + kContourClassCount,
              "a symbol for each class and the blank one above them");

// interval = Z range / 20; lowest = floor(Z-minimum / interval) * interval;
// highest = lowest + 21 * interval. Error 11 when the Z range is zero.
ContourLevels contourLevels(Real zMinimum, Real zRange);

// The lower bound of contour class k, k x interval + lowest in single
// precision: the values the key lines print and the contour lines follow.
Real contourLevel(const ContourLevels& levels, Integer contourClass);

// The position of a value lying `offset` above the lowest contour value:
// trunc(offset / interval) + 2. A value below the lowest contour value draws
// as the lowest class and one at or above the highest as the blank top class,
// so a node outside the grid's Z range never reaches past the symbol string.
int positionOfOffset(Real offset, Real interval);

// Position 1 for a node count of 0, otherwise the position of the value.
int symbolPosition(Real value, Integer nodeCount, const ContourLevels& levels);

// The character at `position` (1 to 23) of the symbol string.
inline char symbolAt(int position) { return kSymbolString[static_cast<std::size_t>(position - 1)]; }

}  // namespace kartovan
