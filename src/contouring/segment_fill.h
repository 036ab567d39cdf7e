// The cells of a map row between two computed nodes: one symbol when both
// nodes lie in the same class, halves when one node is undefined, and
// otherwise linear interpolation by repeated addition.
#pragma once

#include <string>

#include "contouring/contour_levels.h"

namespace kartovan {

// A computed node as the map sees it: its value and symbol position.
struct MapNode {
  Real value = 0;
  int position = kUndefinedPosition;
};

// Appends `cells` symbols for the stretch from `left` (its own value in the
// first cell) towards `right` (the last cell stops one step short of it).
void fillSegment(std::string& line, MapNode left, MapNode right, int cells, const ContourLevels& levels);

}  // namespace kartovan
