#include "gis/node_grid.h"

#include "contouring/grid_scan.h"
#include "fields/field_reader.h"
#include "fields/program_error.h"
#include "grid_save/node_record_reader.h"
#include "grid_save/row_layout.h"
#include "platform/posix_file_system.h"

namespace kartovan {

namespace {

// The grid columns, from 0, that hold the node records of a row, in order.
std::vector<int> computedColumns(int columns, int skip) {
  std::vector<int> result;
  for (long node = 0; node < steppedNodes(columns, skip); ++node) result.push_back(static_cast<int>(node * skip));
  if (hasFinalNode(columns, skip)) result.push_back(columns - 1);
  return result;
}

// Columns between two computed nodes lie on the straight line between their
// values; next to an undefined node nothing is known of them.
void fillSkippedColumns(NodeGrid& grid, int row, int left, int right) {
  const float zLeft = grid.at(left, row);
  const float zRight = grid.at(right, row);
  const bool known = grid.isDefined(left, row) && grid.isDefined(right, row);
  for (int column = left + 1; column < right; ++column) {
    const double fraction = static_cast<double>(column - left) / (right - left);
    grid.values[static_cast<std::size_t>(row) * grid.columns + column] =
        known ? static_cast<float>(zLeft + (static_cast<double>(zRight) - zLeft) * fraction) : kNoDataValue;
  }
}

NodeGrid readNodes(FieldReader& reader) {
  if (reader.atEnd()) throw GridError("the grid-save file is empty");
  NodeGrid grid;
  grid.saved = readGridSaveHeader(reader);
  const GridSaveHeader& h = grid.saved.header;
  if (h.columns < 2 || h.rows < 2) throw GridError("the grid has fewer than 2 rows or columns");
  if (h.skipFactor < 1) throw GridError("the grid's column skip factor is below 1");
  grid.columns = h.columns;
  grid.rows = h.rows;
  grid.xIncrement = xIncrementOf(h);
  grid.yIncrement = yIncrementOf(h);
  grid.zMinimum = h.zMinimum;
  grid.zMaximum = h.zMaximum;
  const bool widens = scansNodeValues(h.algorithmNumber);

  const std::size_t size = static_cast<std::size_t>(grid.columns) * grid.rows;
  grid.values.assign(size, kNoDataValue);
  grid.computed.assign(size, false);
  const std::vector<int> columns = computedColumns(grid.columns, h.skipFactor);
  NodeRecordReader nodes(reader);
  for (int row = 0; row < grid.rows; ++row) {
    for (const int column : columns) {
      if (reader.atEnd()) throw GridError("the grid-save file ends before its last node record");
      const NodeRecord node = nodes.read();
      const std::size_t at = static_cast<std::size_t>(row) * grid.columns + column;
      grid.computed[at] = true;
      if (node.count != 0) grid.values[at] = node.value;
      if (widens) widenZRange(grid.zMinimum, grid.zMaximum, node.value);
    }
    for (std::size_t k = 1; k < columns.size(); ++k) fillSkippedColumns(grid, row, columns[k - 1], columns[k]);
  }
  // Only the end mark follows the last node record. Any other file of numbers
  // (a control point file named by mistake) would read as some small grid.
  if (!reader.atEndOfData()) {
    throw GridError("the file goes on after the last node record of " + std::to_string(grid.rows) + " rows and " +
                    std::to_string(grid.columns) + " columns: it is no grid-save file");
  }
  return grid;
}

}  // namespace

NodeGrid readNodeGrid(const std::string& path) {
  PosixFileSystem files;
  std::unique_ptr<InputFile> file;
  try {
    file = files.openForReading(path);
  } catch (ProgramError& error) {
    // Reported as the contouring's open of the grid-save file is.
    error.attachStep(FailingStep::kOpenGridSaveFileForReading);
    throw;
  }
  FieldReader reader(*file);
  NodeGrid grid = readNodes(reader);
  file->close();
  return grid;
}

NodeGrid nodeGridFromBytes(std::string bytes) {
  MemorySource source(std::move(bytes));
  FieldReader reader(source);
  return readNodes(reader);
}

ContourLevels contourLevelsOf(const NodeGrid& grid) {
  return contourLevels(grid.zMinimum, checkedReal(grid.zMaximum - grid.zMinimum));
}

}  // namespace kartovan
