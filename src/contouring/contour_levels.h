// Contour levels of a map: 21 classes of equal width from a lowest contour
// value at or below Z-minimum, and the symbol that draws each class. Filled
// and blank classes alternate, so the band edges are the contour lines.
#pragma once

#include <string_view>

#include "dialogue/program_state.h"
#include "fields/checked_real.h"
#include "fields/real.h"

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

// positionOfOffset and symbolPosition for one set of levels, without a
// division in the common case: the rounded quotient offset / interval
// never decreases as the offset grows, so the position follows from
// comparing the offset with the least offset of each class, found once by
// the division itself. An offset beyond a few classes either way, or
// levels whose interval does not allow the comparison, go to
// positionOfOffset (with its errors).
class SymbolPositions {
 public:
  explicit SymbolPositions(const ContourLevels& levels);

  int ofOffset(Real offset) const {
    if (!compares(offset)) return positionOfOffset(offset, levels_.interval);
    return comparedPosition(offset);
  }
  int ofValue(Real value, Integer nodeCount) const {
    if (nodeCount == 0) return kUndefinedPosition;
    return ofOffset(withinRealRange(value - levels_.lowest));
  }
  // The position of ofValue where it is found by comparing alone, which
  // cannot fail; false where ofValue must find it.
  bool comparedValuePosition(Real value, Integer nodeCount, int& position) const {
    if (nodeCount == 0) {
      position = kUndefinedPosition;
      return true;
    }
    const Real offset = value - levels_.lowest;
    if (!compares(offset)) return false;
    position = comparedPosition(offset);
    return true;
  }
  const ContourLevels& levels() const { return levels_; }

 private:
  static constexpr int kTopClass = kHighestDefinedPosition - kLowestDefinedPosition;

  bool compares(Real offset) const { return offset >= -compared_ && offset <= compared_ && compared_ != 0; }
  int comparedPosition(Real offset) const {
    // The product errs by far less than a class for these offsets, so it
    // lands on the class or one beside it.
    int k = static_cast<int>(offset * reciprocal_);
    k = k < 0 ? 0 : (k > kTopClass ? kTopClass : k);
    k += offset >= leastOffset_[k + 1] ? 1 : 0;
    k -= offset < leastOffset_[k] ? 1 : 0;
    return k + kLowestDefinedPosition;
  }

  ContourLevels levels_;
  Real reciprocal_ = 0;  // 1 / interval, which places an offset within one class of its own
  // leastOffset_[k]: the least offset whose quotient is k or more (k = 1
  // to kTopClass), -infinity below and +infinity above them.
  Real leastOffset_[kTopClass + 2] = {};
  // Offsets compared: from -compared_ to compared_; none when 0.
  Real compared_ = 0;
};

// The character at `position` (1 to 23) of the symbol string.
inline char symbolAt(int position) { return kSymbolString[static_cast<std::size_t>(position - 1)]; }

}  // namespace kartovan
