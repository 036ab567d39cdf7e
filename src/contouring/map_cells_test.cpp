#include "contouring/map_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_sequence.h"
#include "fields/byte_source.h"
#include "fields/program_error.h"
#include "grid_save/row_layout.h"
#include "support/test_session.h"

namespace kartovan {
namespace {

struct Grid {
  int rows;
  int columns;
  int skip;
  std::string gridSave;
};

// Nodes that climb through the classes, with an undefined one now and then.
Grid gridOf(int rows, int columns, int skip) {
  std::string text = "\"Cells\"\r\n0,100,0,50,0,20,16.66667,0,0,0,0,0,0," + std::to_string(rows) + ",0," +
                     std::to_string(columns) + "," + std::to_string(skip) + ",2,55.9017,0,10,8\r\n";
  const long perRow = nodesOnColumns(columns, skip);
  for (long node = 0; node < rows * perRow; ++node) {
    text += node % 7 == 3 ? "1E+32,0\r\n" : std::to_string((node * 13) % 200 / 10.0) + ",1\r\n";
  }
  return Grid{rows, columns, skip, text + "\x1A"};
}

// The cells of each map row as the program writes the map into a file:
// the rows of every panel, between the "y" that begins a row and the "y"
// that ends it, put side by side.
std::vector<std::string> rowsOfTheCharacterMap(const Grid& grid) {
  TestSession t;
  t.fileSystem.files["G.GRD"] = grid.gridSave;
  t.terminal.type(" y\rG.GRD\rM.TXT\ry\r\r ");
  runMainSequence(t.session);
  const std::string& map = t.fileSystem.files["M.TXT"];
  std::vector<std::string> rows(static_cast<std::size_t>(grid.rows));
  std::size_t row = 0;
  for (std::size_t start = 0, end; (end = map.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = map.substr(start, end - start);
    if (line.empty() || line[0] != 'y') continue;
    rows[row % rows.size()] += line.substr(1, line.find('y', 1) - 1);
    ++row;
  }
  return rows;
}

TEST(MapCells, EveryCellIsTheSymbolTheCharacterMapDrawsThere) {
  const Grid grids[] = {
      gridOf(3, 7, 3),     // a final node after the stepping
      gridOf(2, 61, 2),    // the stepping ends on the last column
      gridOf(2, 62, 2),    // a two-cell last segment
      gridOf(3, 150, 4),   // three panels
      gridOf(1, 1, 1),     // one node
  };
  for (const Grid& grid : grids) {
    const std::vector<std::string> expected = rowsOfTheCharacterMap(grid);
    const ContourLevels levels = contourLevels(0, 20);
    MemorySource source(grid.gridSave.substr(grid.gridSave.find("\r\n", grid.gridSave.find("\r\n") + 2) + 2));
    FieldReader reader(source);
    const MapCells cells = readMapCells(reader, grid.rows, grid.columns, grid.skip, levels);
    ASSERT_EQ(cells.positions.size(), static_cast<std::size_t>(grid.rows * grid.columns)) << grid.columns;
    for (int r = 0; r < grid.rows; ++r) {
      std::string symbols;
      for (int c = 0; c < grid.columns; ++c) symbols += symbolAt(cells.at(r, c));
      EXPECT_EQ(symbols, expected[static_cast<std::size_t>(r)]) << grid.columns << " columns, row " << r;
    }
  }
}

TEST(MapCells, AFileThatEndsBeforeItsLastRowIsAnError) {
  const Grid grid = gridOf(2, 7, 3);
  const std::string nodes = grid.gridSave.substr(grid.gridSave.find("\r\n", grid.gridSave.find("\r\n") + 2) + 2);
  MemorySource source(nodes.substr(0, nodes.rfind("\r\n", nodes.size() - 4)) + "\r\n\x1A");
  FieldReader reader(source);
  try {
    readMapCells(reader, grid.rows, grid.columns, grid.skip, contourLevels(0, 20));
    FAIL() << "no error";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), 62);
  }
}

}  // namespace
}  // namespace kartovan
