/*
 * Builds the symbol positions of the whole map, row by row. readMapCells turns node records into
 * nodes with a value and a position, and appendRowCells stretches them into cells at the end of
 * one shared vector. MapCells::at finds a cell by multiplication, so it relies on rows of exactly
 * `columns` cells.
 */
#include "contouring/map_cells.h"

#include "fields/program_error.h"
#include "grid_save/grid_save.h"
#include "grid_save/node_record_reader.h"
#include "grid_save/row_layout.h"

namespace kartovan {

void appendRowCells(std::vector<int>& cells, std::span<const MapNode> nodes, Integer columns, Integer skipFactor,
                    const SymbolPositions& positions) {
  if (columns < 1 || nodes.empty()) return;
  const long s = steppingSkip(skipFactor);
  const auto emit = [&](int position, int count) { cells.insert(cells.end(), static_cast<std::size_t>(count), position); };
  std::size_t next = 1;
  MapNode left = nodes[0];
  long column = 1;  // of the left node
  // With 10 columns and a skip of 4, the segments from columns 1 and 5 give 4 cells each; the loop
  // stops at column 9 and the last segment adds 10 - 9 + 1 = 2.
  for (; column + s <= columns && next < nodes.size(); column += s) {
    forEachSegmentCell(left, nodes[next], static_cast<int>(s), positions, emit);
    left = nodes[next++];
  }
  // With 9 columns the loop ends on the last column itself, and only that node's own cell remains.
  if (column == columns || next >= nodes.size()) {
    emit(left.position, 1);
    return;
  }
  // The final node at the last column: the segment runs up to the column
  // before it and one cell further, as the map's last panel draws it.
  forEachSegmentCell(left, nodes[next], static_cast<int>(columns - column + 1), positions, emit);
}

MapCells readMapCells(FieldReader& reader, Integer rows, Integer columns, Integer skipFactor,
                      const ContourLevels& levels) {
  MapCells map;
  map.rows = rows < 0 ? 0 : rows;
  map.columns = columns < 0 ? 0 : columns;
  const long perRow = nodesOnColumns(columns, steppingSkip(skipFactor));
  // One buffer serves all rows; its nodes are overwritten before each row is drawn.
  std::vector<MapNode> row(static_cast<std::size_t>(perRow));
  const SymbolPositions positions(levels);
  NodeRecordReader nodes(reader);
  for (Integer r = 0; r < map.rows; ++r) {
    for (MapNode& node : row) {
      if (reader.atEnd()) throw ProgramError(error_code::kInputPastEnd);
      const NodeRecord record = nodes.read();
      node = MapNode{record.value, positions.ofValue(record.value, record.count)};
    }
    appendRowCells(map.positions, row, map.columns, skipFactor, positions);
  }
  return map;
}

}  // namespace kartovan
