/*
 * Turns a grid-save file, from disk or from memory, into a NodeGrid with a value for every column.
 * Both public readers go through readNodes, which gives readGridSave two callbacks: one takes the
 * header and sizes the arrays, the other stores a node record. The second uses the column list
 * built by the first, so the header has to arrive before the nodes. Gaps between computed columns
 * are filled row by row as each row completes.
 */
#include "gis/node_grid.h"

#include "contouring/grid_scan.h"
#include "fields/field_reader.h"
#include "fields/program_error.h"
#include "grid_save/grid_save_reading.h"
#include "grid_save/row_layout.h"
#include "platform/posix_file_system.h"

namespace kartovan {

namespace {

// The grid columns, from 0, that hold the node records of a row, in order.
std::vector<int> computedColumns(int columns, int skip) {
  // With 8 columns and a skip of 3 the result is 0, 3, 6 and then 7: the last column is added when
  // the steps do not land on it.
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
  // One undefined end is enough to leave the whole gap at kNoDataValue.
  const bool known = grid.isDefined(left, row) && grid.isDefined(right, row);
  for (int column = left + 1; column < right; ++column) {
    // Between 10 at column 0 and 40 at column 3, column 1 has the fraction 1/3 and gets 20.
    const double fraction = static_cast<double>(column - left) / (right - left);
    grid.values[static_cast<std::size_t>(row) * grid.columns + column] =
        known ? static_cast<float>(zLeft + (static_cast<double>(zRight) - zLeft) * fraction) : kNoDataValue;
  }
}

NodeGrid readNodes(ByteSource& source, std::optional<std::uint64_t> fileSize) {
  NodeGrid grid;
  bool widens = false;
  std::vector<int> columns;
  readGridSave(
      source, fileSize,
      [&](const GridSaveTitleAndHeader& saved) {
        grid.saved = saved;
        const GridSaveHeader& h = grid.saved.header;
        grid.columns = h.columns;
        grid.rows = h.rows;
        grid.xIncrement = xIncrementOf(h);
        grid.yIncrement = yIncrementOf(h);
        grid.zMinimum = h.zMinimum;
        grid.zMaximum = h.zMaximum;
        widens = scansNodeValues(h.algorithmNumber);
        const std::size_t size = static_cast<std::size_t>(grid.columns) * grid.rows;
        // Starting from kNoDataValue means that a node with a count of 0 needs no write of its own
        // to be undefined.
        grid.values.assign(size, kNoDataValue);
        grid.computed.assign(size, false);
        columns = computedColumns(grid.columns, h.skipFactor);
      },
      [&](int row, int index, const NodeRecord& node) {
        const int column = columns[static_cast<std::size_t>(index)];
        const std::size_t at = static_cast<std::size_t>(row) * grid.columns + column;
        // Set even when the count is 0, so a computed node is not necessarily a defined one.
        grid.computed[at] = true;
        if (node.count != 0) grid.values[at] = node.value;
        // For a trend-surface grid, a header range of 10 to 90 with nodes of 5 and 95 becomes 5 to
        // 95.
        if (widens) widenZRange(grid.zMinimum, grid.zMaximum, node.value);
        // Interpolation needs the computed node on the right as well, so it waits until the row's
        // last record is stored.
        if (static_cast<std::size_t>(index) + 1 == columns.size()) {
          for (std::size_t k = 1; k < columns.size(); ++k) fillSkippedColumns(grid, row, columns[k - 1], columns[k]);
        }
      });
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
    // Rethrows the caught object itself, so the step attached through the reference goes with it.
    throw;
  }
  const std::optional<FileVersion> version = file->version();
  // The version holds device, inode, size, ...: the third is the size.
  NodeGrid grid = readNodes(*file, version ? std::optional<std::uint64_t>((*version)[2]) : std::nullopt);
  file->close();
  return grid;
}

NodeGrid nodeGridFromBytes(std::string bytes) {
  // The size is taken before the move, after which the string's content is unspecified.
  const std::uint64_t size = bytes.size();
  MemorySource source(std::move(bytes));
  return readNodes(source, size);
}

ContourLevels contourLevelsOf(const NodeGrid& grid) {
  // The second argument is the width of the range, not its top: 5 to 95 is passed as 5 and 90,
  // which gives an interval of 4.5.
  return contourLevels(grid.zMinimum, checkedReal(grid.zMaximum - grid.zMinimum));
}

}  // namespace kartovan
