#include "contouring/map_panels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "app/main_sequence.h"
#include "contouring/contouring_sequence.h"
#include "dialogue/console.h"
#include "fields/program_error.h"
#include "grid_save/grid_save.h"
#include "grid_save/row_layout.h"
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

// A whole run that draws the map of grid-save file `grid` into a map file
// with `characters` a panel: the map, every screen row, and how the grid-save
// file was read.
struct MapRun {
  std::string map;
  std::vector<std::string> screen;
  std::size_t bytesAdvanced = 0;
  std::size_t seeks = 0;
};

MapRun drawMapOf(const std::string& grid, const std::string& characters, bool seekable) {
  struct Rows : ConsoleObserver {
    void rowFinished(const std::string& text) override { rows.push_back(text); }
    void screenCleared() override { rows.push_back("(cleared)"); }
    std::vector<std::string> rows;
  } rows;
  TestSession t;
  t.session.console.setObserver(&rows);
  t.fileSystem.files["G.GRD"] = grid;
  t.fileSystem.inputsSeekable = seekable;
  // An existing grid-save file; the map file, confirmed; the characters a
  // panel (80 after a refusal); the key that starts the map; keys for the
  // reports that end the run.
  t.terminal.type(" y\rG.GRD\rMAP.TXT\ry\r" + characters + "\r80\r    ");
  runMainSequence(t.session);
  t.session.console.flushObserver();
  t.session.console.setObserver(nullptr);
  return {t.fileSystem.files["MAP.TXT"], rows.rows, t.fileSystem.bytesAdvanced, t.fileSystem.seeks};
}

// A grid-save file of `rows` x `columns` nodes with skip factor `skip`; node
// records from `record(row, node)`, each with its line end.
template <typename Record>
std::string gridSaveFile(int rows, int columns, int skip, Record record) {
  std::string file = "\"T\"\r\n0,100,0,50,0,20,1,0,0,0,0,0,0," + std::to_string(rows) + ",0," +
                     std::to_string(columns) + "," + std::to_string(skip) + ",2,55.9,0,10,8\r\n";
  for (int row = 0; row < rows; ++row) {
    for (long node = 0; node < nodesOnColumns(columns, skip); ++node) file += record(row, static_cast<int>(node));
  }
  return file;
}

std::string writtenRecord(Real value, Integer count) {
  std::string text;
  appendNodeRecord(text, NodeRecord{value, count});
  return text + "\r\n";
}

void expectSameMapAsPassingEveryRecord(const std::string& grid, const std::string& characters,
                                       const std::string& label) {
  const MapRun passing = drawMapOf(grid, characters, false);
  const MapRun moving = drawMapOf(grid, characters, true);
  EXPECT_EQ(moving.map, passing.map) << label;
  EXPECT_EQ(moving.screen, passing.screen) << label;
  EXPECT_EQ(passing.seeks, 0U) << label;
}

TEST(MovingOverRecords, MapsAndErrorsAreThoseOfPassingEveryRecord) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> heights(-50, 150);
  const auto randomGrid = [&](int row, int node) {
    if ((row * 31 + node) % 23 == 0) return writtenRecord(1E+32F, 0);  // undefined
    return writtenRecord(heights(random), static_cast<Integer>(1 + node % 12));
  };
  const auto lattice = [](int row, int node) { return writtenRecord(static_cast<Real>((row + node) % 7 * 2.5), 1); };
  const std::string base = gridSaveFile(9, 200, 1, lattice);
  // The n-th record of `file` (from 0) replaced by `text`.
  const auto withRecord = [](std::string file, std::size_t record, const std::string& text) {
    std::size_t at = file.find('\n', file.find('\n') + 1) + 1;
    for (std::size_t i = 0; i < record; ++i) at = file.find('\n', at) + 1;
    return file.replace(at, file.find('\n', at) + 1 - at, text);
  };
  struct Case {
    std::string label, grid, characters;
  };
  const Case cases[] = {
      {"random, skip 1", gridSaveFile(12, 200, 1, randomGrid), "40"},
      {"random, skip 3, an extra final node", gridSaveFile(7, 301, 3, randomGrid), "36"},
      {"lattice, one column a panel", gridSaveFile(5, 40, 1, lattice), "16"},
      {"lattice, skip wider than a panel", gridSaveFile(4, 150, 70, lattice), "80"},
      {"a blank in a record", withRecord(base, 3 * 200 + 57, "5, 1\r\n"), "40"},
      {"a line feed alone", withRecord(base, 5 * 200 + 100, "5,1\n"), "40"},
      {"a carriage return alone", withRecord(base, 200 + 10, "5,1\r"), "40"},
      {"a record over two lines", withRecord(base, 2 * 200 + 140, "5\r\n1\r\n"), "40"},
      {"three fields on a line", withRecord(base, 6 * 200 + 30, "5,1,7\r\n"), "40"},
      {"an exponent form", withRecord(base, 4 * 200 + 90, "1.5D+02,1\r\n"), "40"},
      {"an overflow", withRecord(base, 4 * 200 + 120, "1E+39,1\r\n"), "40"},
      {"an overflow in the first panel", withRecord(base, 4 * 200 + 3, "1E+39,1\r\n"), "40"},
      {"an end mark", withRecord(base, 7 * 200 + 150, "5,1\r\n\x1A"), "40"},
      {"a NUL byte", withRecord(base, 3 * 200 + 160, std::string("5,1\0\r\n", 6)), "40"},
      {"ended within a row", base.substr(0, base.size() - 1234), "40"},
      {"ended within a record", base.substr(0, base.size() - 3), "40"},
      {"line feeds only", [&] {
         std::string file = base;
         for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at)) file.erase(at, 1);
         return file;
       }(), "40"},
  };
  for (const Case& c : cases) expectSameMapAsPassingEveryRecord(c.grid, c.characters, c.label);

  for (const char* folder : {"contouring", "grid_save"}) {
    const std::filesystem::path corpus = std::filesystem::path(KARTOVAN_SOURCE_DIR) / "fuzz" / "corpus" / folder;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const char* characters : {"16", "40"}) {
        // A contouring input begins with the byte that chooses the panel width.
        const std::string grid = std::string(folder) == "contouring" && !bytes.empty() ? bytes.substr(1) : bytes;
        expectSameMapAsPassingEveryRecord(grid, characters, entry.path().filename().string() + " " + characters);
      }
    }
  }
}

TEST(MovingOverRecords, LaterPanelsMoveToTheirRowsOverPlainRecordsOnly) {
  // 200 columns at 40 characters a panel: 8 panels; 9 rows.
  const auto lattice = [](int row, int node) { return writtenRecord(static_cast<Real>((row * 3 + node) % 11), 2); };
  const std::string plain = gridSaveFile(9, 200, 1, lattice);
  const MapRun passing = drawMapOf(plain, "40", false);
  const MapRun moving = drawMapOf(plain, "40", true);
  ASSERT_EQ(moving.map, passing.map);
  ASSERT_NE(moving.map.find(" PANEL 8 OF 8 "), std::string::npos);
  EXPECT_EQ(moving.seeks, 7U * 9U);
  // The first panel reads the whole file; each later one its own records.
  EXPECT_GE(passing.bytesAdvanced, 6 * plain.size());
  EXPECT_LT(moving.bytesAdvanced, 2 * plain.size());

  // A record in another form as the first node record: every panel passes
  // the records to its window in the first row, and moves in the others.
  std::string other = plain;
  other.insert(other.find('\n', other.find('\n') + 1) + 1, " ");
  EXPECT_EQ(drawMapOf(other, "40", true).seeks, 7U * 8U);
  EXPECT_EQ(drawMapOf(other, "40", true).map, drawMapOf(other, "40", false).map);
}

}  // namespace
}  // namespace kartovan
