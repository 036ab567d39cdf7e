/*
 * Derives the contour levels from a Z range and turns values into symbol positions.
 * positionOfOffset divides, truncates and clamps; the SymbolPositions constructor uses the same
 * division to tabulate where each class begins, so that later lookups can compare instead and
 * still agree with it.
 */
#include "contouring/contour_levels.h"

#include <cmath>
#include <limits>

#include "fields/checked_real.h"

namespace kartovan {

ContourLevels contourLevels(Real zMinimum, Real zRange) {
  ContourLevels levels;
  // Dividing by 20 leaves one of the 21 classes to make up for rounding the lowest level down: Z
  // from -5 to 35 gives interval 2, lowest -6 and highest 36.
  levels.interval = checkedQuotient(zRange, static_cast<Real>(kContourClassCount - 1));
  levels.lowest = checkedReal(floorReal(checkedQuotient(zMinimum, levels.interval)) * levels.interval);
  levels.highest = checkedReal(levels.lowest + checkedReal(static_cast<Real>(kContourClassCount) * levels.interval));
  return levels;
}

Real contourLevel(const ContourLevels& levels, Integer contourClass) {
  return checkedReal(checkedReal(static_cast<Real>(contourClass) * levels.interval) + levels.lowest);
}

int positionOfOffset(Real offset, Real interval) {
  const Real classNumber = std::trunc(checkedQuotient(offset, interval));
  constexpr Real kTopClass = kHighestDefinedPosition - kLowestDefinedPosition;
  // Clamping comes before the cast, since a huge quotient would not fit an int.
  if (classNumber < 0) return kLowestDefinedPosition;
  if (classNumber > kTopClass) return kHighestDefinedPosition;
  return static_cast<int>(classNumber) + kLowestDefinedPosition;
}

SymbolPositions::SymbolPositions(const ContourLevels& levels) : levels_(levels) {
  const Real interval = levels.interval;
  // Quotients of offsets up to 2 x kTopClass intervals stay far inside the
  // real range for any positive finite interval up to this bound.
  if (!(interval > 0 && interval <= std::numeric_limits<Real>::max() / (4 * kTopClass))) return;
  // For an interval as small as 1e-44 the reciprocal is infinite; compared_ then stays 0 and
  // offsets go to positionOfOffset.
  if (!std::isfinite(1 / interval)) return;
  for (int k = 1; k <= kTopClass; ++k) {
    const auto reaches = [&](Real offset) { return offset / interval >= static_cast<Real>(k); };
    // The rounded product may miss the boundary by a few floats. Stepping down until the quotient
    // falls short of k, then up until it reaches k, ends on the least offset of the class.
    Real offset = static_cast<Real>(k) * interval;
    while (reaches(offset)) offset = std::nextafter(offset, -std::numeric_limits<Real>::infinity());
    while (!reaches(offset)) offset = std::nextafter(offset, std::numeric_limits<Real>::infinity());
    leastOffset_[k] = offset;
  }
  // The infinite ends keep the one-class correction in comparedPosition from leaving classes 0 to
  // 21.
  leastOffset_[0] = -std::numeric_limits<Real>::infinity();
  leastOffset_[kTopClass + 1] = std::numeric_limits<Real>::infinity();
  reciprocal_ = 1 / interval;
  compared_ = 2 * leastOffset_[kTopClass];
}

int symbolPosition(Real value, Integer nodeCount, const ContourLevels& levels) {
  // Tested before the subtraction, so the value of an undefined node cannot raise an error.
  if (nodeCount == 0) return kUndefinedPosition;
  return positionOfOffset(checkedReal(value - levels.lowest), levels.interval);
}

}  // namespace kartovan
