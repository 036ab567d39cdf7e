// The cells of a map row between two computed nodes: one symbol when both
// nodes lie in the same class, halves when one node is undefined, and
// otherwise linear interpolation by repeated addition.
#pragma once

#include <string>

#include "contouring/contour_levels.h"
#include "fields/checked_real.h"

namespace kartovan {

// A computed node as the map sees it: its value and symbol position.
struct MapNode {
  Real value = 0;
  int position = kUndefinedPosition;
};

// Calls `cell(position, count)` for the symbol positions of the `cells`
// cells from `left` (its own value in the first cell) towards `right` (the
// last cell stops one step short of it), a run of equal positions at a time.
template <typename Cell>
void forEachSegmentCell(MapNode left, MapNode right, int cells, const SymbolPositions& positions, Cell&& cell) {
  if (left.position == right.position) {
    cell(left.position, cells);
    return;
  }
  if (left.position == kUndefinedPosition || right.position == kUndefinedPosition) {
    // The middle cell of an odd segment takes the right node's symbol.
    const int half = cells / 2;
    if (half > 0) cell(left.position, half);
    cell(right.position, cells - half);
    return;
  }
  const Real step = checkedQuotient(checkedReal(right.value - left.value), static_cast<Real>(cells));
  Real offset = checkedReal(left.value - positions.levels().lowest);
  for (int i = 0; i < cells; ++i) {
    cell(positions.ofOffset(offset), 1);
    offset = checkedReal(offset + step);
  }
}

// Appends the symbols of forEachSegmentCell to `line`.
inline void fillSegment(std::string& line, MapNode left, MapNode right, int cells, const SymbolPositions& positions) {
  forEachSegmentCell(left, right, cells, positions, [&](int position, int count) {
    line.append(static_cast<std::size_t>(count), symbolAt(position));
  });
}

}  // namespace kartovan
