#include "gis/node_grid.h"

#include <gtest/gtest.h>

#include "fields/program_error.h"
#include "gridding/map_geometry.h"
#include "support/grid_save_fixture.h"

namespace kartovan {
namespace {

TEST(NodeGrid, ComputedNodesStandAtTheirColumnsAndSkippedOnesLieOnTheLineBetween) {
  const NodeGrid grid = nodeGridFromBytes(skippedColumnsGrid());
  ASSERT_EQ(grid.columns, 8);
  ASSERT_EQ(grid.rows, 3);
  EXPECT_EQ(grid.xIncrement, 10);
  EXPECT_EQ(grid.yIncrement, 10);
  const float u = kNoDataValue;
  const std::vector<std::vector<float>> expected = {
      {10, 20, 30, 40, 50, 60, 70, 80},
      {20, u, u, u, u, u, 50, 60},  // nothing is known next to an undefined node
      {30, 30, 30, 30, 50, 70, 90, u},
  };
  const std::vector<bool> computedColumn = {true, false, false, true, false, false, true, true};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 8; ++column) {
      EXPECT_EQ(grid.at(column, row), expected[row][column]) << column << "," << row;
      EXPECT_EQ(grid.isComputed(column, row), computedColumn[column]) << column << "," << row;
    }
  }
}

// The increments a reader derives from the header are bit for bit those the
// gridding placed the nodes with.
TEST(NodeGrid, IncrementsAreTheGriddingsOwn) {
  GridGeometryInput input;
  input.xRange = 6.3f - 0.2f;
  input.yRange = 6.2f - 0.0f;
  input.horizontalSpacing = kCompressedSpacing;
  input.verticalSpacing = 8;
  const GridGeometry geometry = computeGridGeometry(input);
  GridSaveHeader header;
  header.xMinimum = 0.2f;
  header.xMaximum = 6.3f;
  header.yMinimum = 0;
  header.yMaximum = 6.2f;
  header.columns = geometry.columns;
  header.rows = geometry.rows;
  EXPECT_EQ(xIncrementOf(header), geometry.xIncrement);
  EXPECT_EQ(yIncrementOf(header), geometry.yIncrement);
}

TEST(NodeGrid, NodeCountZeroIsUndefinedWhateverTheValue) {
  const NodeGrid grid = nodeGridFromBytes(gridSaveText(2, 2, 1, {{5, 0}, {6, 1}, {7, 1}, {8, 1}}));
  EXPECT_FALSE(grid.isDefined(0, 0));
  EXPECT_EQ(grid.at(1, 0), 6);
}

TEST(NodeGrid, TrendSurfaceNodesWidenTheZRangeOfTheLevels) {
  const std::vector<FixtureNode> nodes = {{5, 1}, {50, 1}, {95, 1}, {50, 1}};
  const NodeGrid idw = nodeGridFromBytes(gridSaveText(2, 2, 1, nodes, 0, 0, 2, 10, 90));
  EXPECT_EQ(idw.zMinimum, 10);
  EXPECT_EQ(idw.zMaximum, 90);
  const NodeGrid trend = nodeGridFromBytes(gridSaveText(2, 2, 1, nodes, 0, 0, 3, 10, 90));
  EXPECT_EQ(trend.zMinimum, 5);
  EXPECT_EQ(trend.zMaximum, 95);
  EXPECT_EQ(contourLevelsOf(trend).interval, 4.5f);
}

TEST(NodeGrid, FilesItCannotPlaceAreRefused) {
  std::string shortFile = skippedColumnsGrid();
  shortFile.erase(shortFile.rfind("90,2"));
  std::string longFile = skippedColumnsGrid();
  longFile.insert(longFile.size() - 1, "5,1\r\n");
  for (const std::string& bytes : {std::string(), std::string("\x1a"), shortFile, longFile,
                                   gridSaveText(1, 3, 1, {{1, 1}, {1, 1}, {1, 1}}),
                                   gridSaveText(3, 1, 1, {{1, 1}, {1, 1}, {1, 1}})}) {
    EXPECT_THROW(nodeGridFromBytes(bytes), GridError) << bytes;
  }
  // A control point file named by mistake: its numbers fill a header of 3
  // columns and 5 rows and its records, and more numbers follow.
  EXPECT_THROW(readNodeGrid(KARTOVAN_SOURCE_DIR "/examples/topo_davis_52.xyz"), GridError);
  // A file it cannot open fails at the step of the grid-save file's open, as the map's does.
  for (const char* path : {"/nonexistent/grid.grd", "/"}) {
    try {
      readNodeGrid(path);
      ADD_FAILURE() << path;
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.step(), FailingStep::kOpenGridSaveFileForReading) << path;
    }
  }
}

}  // namespace
}  // namespace kartovan
