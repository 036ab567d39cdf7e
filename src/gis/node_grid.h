// A grid-save file as a full grid of nodes, for programs outside the
// dialogue: one value for every grid column of every row, the columns the
// skip factor passed over filled by linear interpolation in X between the
// computed nodes on either side, and undefined nodes marked.
#pragma once

#include <string>
#include <vector>

#include "contouring/contour_levels.h"
#include "grid_save/grid_save.h"
#include "grid_save/grid_save_reading.h"

namespace kartovan {

// The value an undefined node carries in a full grid: the grid-save file's own.
inline constexpr float kNoDataValue = kUndefinedNodeValue;

struct NodeGrid {
  GridSaveTitleAndHeader saved;
  int columns = 0;  // N, every grid column
  int rows = 0;
  // Node (column, row), both from 0, lies at X-minimum + column x X increment,
  // Y-maximum - row x Y increment.
  Real xIncrement = 0;
  Real yIncrement = 0;
  std::vector<float> values;    // row by row from the top; kNoDataValue where undefined
  std::vector<bool> computed;   // true where the file holds a node record
  // The Z range the map's contour levels come from: the header's, widened to
  // the node values for a trend-surface grid.
  Real zMinimum = 0;
  Real zMaximum = 0;

  float at(int column, int row) const { return values[static_cast<std::size_t>(row) * columns + column]; }
  bool isComputed(int column, int row) const { return computed[static_cast<std::size_t>(row) * columns + column]; }
  bool isDefined(int column, int row) const { return at(column, row) != kNoDataValue; }
};

// Reads the grid-save file at `path`. A GridError when the file is empty,
// ends before its last node record, or has fewer than 2 rows or columns;
// the file's own read errors are ProgramErrors.
NodeGrid readNodeGrid(const std::string& path);
// The same from bytes in memory.
NodeGrid nodeGridFromBytes(std::string bytes);

// The map's contour levels of a grid: interval, lowest and highest value.
ContourLevels contourLevelsOf(const NodeGrid& grid);

// A file that is no usable grid: the companion's one message for its damage.
using GridError = GridSaveDamage;

}  // namespace kartovan
