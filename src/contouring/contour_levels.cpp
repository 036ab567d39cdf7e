#include "contouring/contour_levels.h"

#include <cmath>

#include "dialogue/checked_real.h"

namespace kartovan {

ContourLevels contourLevels(Real zMinimum, Real zRange) {
  ContourLevels levels;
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
  if (classNumber < 0) return kLowestDefinedPosition;
  if (classNumber > kTopClass) return kHighestDefinedPosition;
  return static_cast<int>(classNumber) + kLowestDefinedPosition;
}

int symbolPosition(Real value, Integer nodeCount, const ContourLevels& levels) {
  if (nodeCount == 0) return kUndefinedPosition;
  return positionOfOffset(checkedReal(value - levels.lowest), levels.interval);
}

}  // namespace kartovan
