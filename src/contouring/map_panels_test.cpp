#include "contouring/map_panels.h"

#include <gtest/gtest.h>

#include "contouring/contouring_sequence.h"
#include "dialogue/program_error.h"
#include "support/test_session.h"

namespace kartovan {
namespace {

TEST(PanelGeometry, WidthCountSpanAndLastWidth) {
  struct Case {
    Integer columns, skip, characters;
    Integer w, n, p, l;
  };
  const Case cases[] = {
      {200, 1, 80, 65, 4, 66, 5},  // 200/65 rounds to 3, and 195 < 200
      {61, 2, 80, 65, 1, 65, 61},
      {62, 2, 80, 65, 1, 65, 62},
      {66, 1, 80, 65, 2, 66, 1},
      {195, 4, 80, 65, 3, 65, 67},  // the last panel is wider than the others
      {60, 70, 80, 65, 1, 1, 60},   // s > W: P is 1
      {150, 70, 80, 65, 3, 1, 150},  // only the last of three panels draws
      {60, 1, 16, 1, 60, 2, 1},     // the narrowest panel accepted
      {0, 1, 80, 65, 0, 66, 0},     // no columns, no panels
  };
  for (const Case& c : cases) {
    const PanelGeometry g = panelGeometry(c.columns, c.skip, c.characters);
    EXPECT_EQ(g.usableWidth, c.w) << c.columns << "/" << c.skip;
    EXPECT_EQ(g.panelCount, c.n) << c.columns << "/" << c.skip;
    EXPECT_EQ(g.fullSpan, c.p) << c.columns << "/" << c.skip;
    if (c.n > 0) {
      EXPECT_EQ(g.lastWidth, c.l) << c.columns << "/" << c.skip;
    }
  }
}

TEST(PanelGeometry, RefusesASkipFactorBelowOneAndAPanelWithoutColumns) {
  for (const auto& [skip, characters] : {std::pair<Integer, Integer>{0, 80}, {-2, 80}, {1, 15}}) {
    try {
      panelGeometry(60, skip, characters);
      FAIL() << skip << " " << characters;
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.code(), error_code::kIllegalFunctionCall);
    }
  }
}

TEST(PanelGeometry, CellsAndSpanOfTheLastPanel) {
  const PanelGeometry g = panelGeometry(200, 1, 80);
  EXPECT_EQ(g.span(1), 66);
  EXPECT_EQ(g.cells(1), 65);
  EXPECT_EQ(g.span(4), 5);
  EXPECT_EQ(g.cells(4), 5);
}

TEST(LeadIn, CountsForTwoHundredColumnsInFourPanels) {
  const PanelGeometry g = panelGeometry(200, 1, 80);
  EXPECT_EQ(firstRowLeadIn(g, 1, 1), 66);
  EXPECT_EQ(firstRowLeadIn(g, 1, 2), 131);
  EXPECT_EQ(firstRowLeadIn(g, 1, 3), 196);
  for (Integer panel = 1; panel <= 3; ++panel) EXPECT_EQ(laterRowLeadIn(200, g.span(panel), 1), 135);
  EXPECT_EQ(laterRowLeadIn(200, g.span(4), 1), 196);
}

TEST(LeadIn, WholeRowsWhenThereIsOnePanel) {
  // 31 records a row for 61 columns with s = 2, 32 for 62 (the extra final node).
  EXPECT_EQ(laterRowLeadIn(61, 61, 2), 1);
  EXPECT_EQ(laterRowLeadIn(62, 62, 2), 1);
  // s > W: an empty panel reads a whole row to reach the next row's first
  // node: columns 1, 71, 141 and the extra 150, or 1, 71 and 141.
  EXPECT_EQ(laterRowLeadIn(150, 1, 70), 4);
  EXPECT_EQ(laterRowLeadIn(141, 1, 70), 3);
}

TEST(FrameLines, CellsBetweenTheCorners) {
  EXPECT_EQ(topFrame(3), "^xxx+");
  EXPECT_EQ(bottomFrame(3), "-xxx>");
  EXPECT_EQ(topFrame(0), "^+");
}

TEST(EdgeLines, MarkersAndLabelsAtTheMapEdges) {
  EXPECT_EQ(edgeMarkerLine(true, true, 5), " !   !");
  EXPECT_EQ(edgeMarkerLine(true, false, 5), " !");
  EXPECT_EQ(edgeMarkerLine(false, false, 5), "");
  EXPECT_EQ(edgeMarkerLine(false, true, 3), "   !");
  EXPECT_EQ(edgeMarkerLine(true, true, 1), " !!");

  EXPECT_EQ(edgeLabelLine(true, true, 8, 0, 100), " 0       100");
  EXPECT_EQ(edgeLabelLine(true, false, 8, -2.5f, 100), "-2.5");
  EXPECT_EQ(edgeLabelLine(false, false, 8, 0, 100), "");
  EXPECT_EQ(edgeLabelLine(false, true, 3, 0, -4), "   -4");
  EXPECT_EQ(edgeLabelLine(true, true, 4, 100, -200), " 100-200");  // exactly L long
}

TEST(EdgeLines, XMinimumTextWiderThanTheMapGetsOneBlankBeforeXMaximum) {
  EXPECT_EQ(edgeLabelLine(true, true, 3, 1234.5f, 1240), " 1234.5  1240");
  EXPECT_EQ(edgeLabelLine(true, true, 1, -12, -11), "-12 -11");
}

// 32767 panels (one column each, skip factor 32767, 16 characters per
// panel) and 32767 rows are the largest counts a header holds; both maps
// are drawn to their end.
TEST(DrawMap, ThePanelAndRowCountsReachTheLargestInteger) {
  struct Case {
    const char* shape;  // rows, reserved, columns, skip
    std::string nodes;
    std::string lastHeading;
    std::size_t rowLines;
  };
  std::string column;
  for (int row = 0; row < 32767; ++row) column += "5,1\r\n";
  const Case cases[] = {
      {"1,0,32767,32767", "1,1\r\n2,1\r\n", " PANEL 32767 OF 32767 ", 32767},
      {"32767,0,1,1", column, " PANEL 1 OF 1 ", 32767},
  };
  for (const Case& c : cases) {
    TestSession t;
    t.session.state.gridSaveFilespec = "G.GRD";
    t.fileSystem.files["G.GRD"] = "\"T\"\r\n0,100,0,50,0,20,1,0,0,0,0,0,0," + std::string(c.shape) +
                                  ",2,55.9,0,10,8\r\n" + c.nodes + "\x1A";
    t.terminal.type("MAP.TXT\ry\r16\r  ");
    // A counter that wraps draws panels or rows without end: the full disk
    // stops it.
    t.fileSystem.writeFaults["MAP.TXT"] = {std::size_t{8} << 20, error_code::kDiskFull};
    EXPECT_NO_THROW(runContouring(t.session)) << c.shape;
    const std::string& map = t.fileSystem.files["MAP.TXT"];
    ASSERT_EQ(map.back(), '\x1A') << c.shape;
    EXPECT_EQ(map.rfind(" PANEL "), map.rfind(c.lastHeading)) << c.shape;
    std::size_t rowLines = 0;
    for (std::size_t at = map.find("\ny"); at != std::string::npos; at = map.find("\ny", at + 1)) ++rowLines;
    EXPECT_EQ(rowLines, c.rowLines) << c.shape;
    EXPECT_EQ(t.fileSystem.openCount(), 0) << c.shape;
  }
}

}  // namespace
}  // namespace kartovan
