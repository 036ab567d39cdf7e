#include "contouring/segment_fill.h"

namespace kartovan {

void fillSegment(std::string& line, MapNode left, MapNode right, int cells, const ContourLevels& levels) {
  const auto count = static_cast<std::size_t>(cells);
  if (left.position == right.position) {
    line.append(count, symbolAt(left.position));
    return;
  }
  if (left.position == kUndefinedPosition || right.position == kUndefinedPosition) {
    // The middle cell of an odd segment takes the right node's symbol.
    const std::size_t half = count / 2;
    line.append(half, symbolAt(left.position));
    line.append(count - half, symbolAt(right.position));
    return;
  }
  const Real step = divide(checkedReal(right.value - left.value), static_cast<Real>(cells));
  Real offset = checkedReal(left.value - levels.lowest);
  for (int i = 0; i < cells; ++i) {
    line += symbolAt(positionOfOffset(offset, levels.interval));
    offset = checkedReal(offset + step);
  }
}

}  // namespace kartovan
