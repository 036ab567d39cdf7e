#include "contouring/segment_fill.h"

#include <gtest/gtest.h>

namespace kartovan {
namespace {

const ContourLevels kUnitLevels{1, 0, 21};  // interval 1, lowest 0
const SymbolPositions kUnitPositions(kUnitLevels);

MapNode node(Real value, Integer count = 1) { return {value, symbolPosition(value, count, kUnitLevels)}; }

std::string fill(MapNode left, MapNode right, int cells) {
  std::string line;
  fillSegment(line, left, right, cells, kUnitPositions);
  return line;
}

TEST(SegmentFill, WorkedRowOfThreeNodes) {
  // Nodes 0.5, 0.7 and 2.5 two columns apart: EE, then E and a blank.
  EXPECT_EQ(fill(node(0.5f), node(0.7f), 2), "EE");
  EXPECT_EQ(fill(node(0.7f), node(2.5f), 2), "E ");
}

TEST(SegmentFill, EqualClassesRepeatTheLeftSymbol) {
  EXPECT_EQ(fill(node(8.1f), node(8.9f), 5), "AAAAA");
  EXPECT_EQ(fill(node(3, 0), node(7, 0), 4), "****");  // two undefined nodes
}

TEST(SegmentFill, UndefinedEndSplitsInHalvesWithTheMiddleToTheRight) {
  const MapNode a = node(8.5f);  // symbol A
  const MapNode undefined = node(1e32f, 0);
  struct Case {
    MapNode left, right;
    int cells;
    const char* expected;
  };
  const Case cases[] = {
      {a, undefined, 3, "A**"}, {a, undefined, 4, "AA**"}, {a, undefined, 1, "*"},
      {undefined, a, 3, "*AA"}, {undefined, a, 1, "A"},    {undefined, a, 2, "*A"},
  };
  for (const Case& c : cases) EXPECT_EQ(fill(c.left, c.right, c.cells), c.expected) << c.expected;
}

TEST(SegmentFill, InterpolatesByRepeatedAdditionStoppingShortOfTheRightNode) {
  // 0 to 10 over 10 cells: 0, 1, ..., 9; the right node's class is not drawn.
  EXPECT_EQ(fill(node(0), node(10), 10), "E D C B A ");
  // 0 to 1.5 over 18 cells: twelve single-precision steps of 1.5/18 add up
  // to just below 1, so the 13th cell is still E (12 * step would give 1).
  EXPECT_EQ(fill(node(0), node(1.5f), 18), std::string(13, 'E') + std::string(5, ' '));
  // Downwards, from class 4 to class 0.
  EXPECT_EQ(fill(node(4.5f), node(0.5f), 4), "C D ");
}

TEST(SegmentFill, AppendsToTheLineSoFar) {
  std::string line = "y";
  fillSegment(line, node(0.5f), node(0.7f), 2, kUnitPositions);
  fillSegment(line, node(0.7f), node(2.5f), 2, kUnitPositions);
  EXPECT_EQ(line, "yEEE ");
}

}  // namespace
}  // namespace kartovan
