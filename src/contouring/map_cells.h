// The whole character map at once, for pictures of it: every grid column of
// every row with the symbol position the map's panels draw there, by the
// same segment rules (interpolation between computed nodes, halves next to
// an undefined node, the row's final node).
#pragma once

#include <span>
#include <vector>

#include "contouring/contour_levels.h"
#include "contouring/segment_fill.h"
#include "fields/field_reader.h"

namespace kartovan {

struct MapCells {
  Integer rows = 0;
  Integer columns = 0;
  std::vector<int> positions;  // row by row from the top, each from the left

  // The position of the cell in `row` and `column`, both counted from 0.
  int at(Integer row, Integer column) const {
    return positions[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)];
  }
};

// Appends the `columns` cells of one row, drawn from its nodes (its node
// records in order, as many as the row layout has).
void appendRowCells(std::vector<int>& cells, std::span<const MapNode> nodes, Integer columns, Integer skipFactor,
                    const SymbolPositions& positions);

// Reads the node records that follow the header, row by row, and returns
// the cells. Error 62 when the file ends before the last row is complete.
MapCells readMapCells(FieldReader& reader, Integer rows, Integer columns, Integer skipFactor,
                      const ContourLevels& levels);

}  // namespace kartovan
