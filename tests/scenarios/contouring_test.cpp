// The Contouring Sequence through the scripted terminal, with hand-made
// grid-save files in the fake file system and the map compared byte for
// byte on a file, the printer or the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/main_sequence.h"
#include "contouring/contouring_sequence.h"
#include "dialogue/run_control.h"
#include "fields/program_error.h"
#include "support/screen_text.h"
#include "support/test_session.h"

namespace kartovan {
namespace {

using namespace std::string_literals;

// A grid-save file as gridding writes it; the header fields are given as
// their record text.
struct GridSaveFile {
  std::string title = "Test map";
  std::string extent = "0,100,0,50,0,20";  // X-min, X-max, Y-min, Y-max, Z-min, Z-max
  std::string projection = "0,0";          // option, central meridian
  int rows = 1;
  int columns = 5;
  int skip = 2;
  std::string algorithm = "2";
  std::string order = "0";
  std::string spacing = "10,8";  // horizontal, vertical
  std::vector<std::string> nodes;

  std::string bytes() const {
    std::string file = "\"" + title + "\"\r\n" + extent + ",16.66667," + projection + ",0,0,0,0," +
                       std::to_string(rows) + ",0," + std::to_string(columns) + "," + std::to_string(skip) + "," +
                       algorithm + ",55.9017," + order + "," + spacing + "\r\n";
    for (const std::string& node : nodes) file += node + "\r\n";
    return file + "\x1A";
  }
};

// The worked row: nodes 0.5, 0.7 and 2.5 at columns 1, 3 and 5, lowest
// contour value 0 and interval 1.
GridSaveFile workedRow() {
  GridSaveFile grid;
  grid.nodes = {".5,3", ".7,2", "2.5,4"};
  return grid;
}

std::string lines(const std::vector<std::string>& texts) {
  std::string bytes;
  for (const std::string& text : texts) bytes += text + "\r\n";
  return bytes;
}

// Key lines of a key whose lower bounds are given in the picture field.
std::vector<std::string> keyLines(const std::vector<std::string>& bounds) {
  const std::string symbols = "E D C B A $ 1 2 3 4 5";
  std::vector<std::string> key;
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    key.push_back(padTo(bounds[i] + " <= value < " + bounds[i + 1], 40) + "=\"" + symbols[i] + "\"");
  }
  key.push_back(padTo("undefined", 40) + "=\"*\"");
  return key;
}

// The key from lowest contour value 0 with interval 1.
std::vector<std::string> unitKey() {
  return keyLines({" 0.000E+00", " 1.000E+00", " 2.000E+00", " 3.000E+00", " 4.000E+00", " 5.000E+00",
                   " 6.000E+00", " 7.000E+00", " 8.000E+00", " 9.000E+00", " 1.000E+01", " 1.100E+01",
                   " 1.200E+01", " 1.300E+01", " 1.400E+01", " 1.500E+01", " 1.600E+01", " 1.700E+01",
                   " 1.800E+01", " 1.900E+01", " 2.000E+01", " 2.100E+01"});
}

std::vector<std::string> legendOfWorkedRow() {
  std::vector<std::string> legend = {"",
                                     "Test map",
                                     "",
                                     "Contour Interval            =  1 ",
                                     "Map Scale                   =  16.66667 units / inch",
                                     "Search Radius               =  55.9017 ",
                                     "Column Skip Factor          =  2 ",
                                     "Gridded by inverse-distance-squared weighting",
                                     "",
                                     "             *** KEY ***"};
  for (const std::string& line : unitKey()) legend.push_back(line);
  legend.push_back("");
  return legend;
}

// The rows the console finished, without trailing blanks; empty rows are
// left out.
struct Transcript : ConsoleObserver {
  void rowFinished(const std::string& text) override { rows.push_back(text); }
  void screenCleared() override {}
  // The rows after the first one equal to `text`.
  std::vector<std::string> after(const std::string& text) const {
    const auto found = std::find(rows.begin(), rows.end(), text);
    return found == rows.end() ? std::vector<std::string>{} : std::vector<std::string>(found + 1, rows.end());
  }
  std::vector<std::string> rows;
};

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The map lines of the worked row, legend included.
std::vector<std::string> workedRowMap() {
  std::vector<std::string> map = {
      " PANEL 1 OF 1           Test map", "", "^xxxxx+", "yEEE Dy= 50", "-xxxxx>", " !   !", " 0    100",
  };
  for (const std::string& line : legendOfWorkedRow()) map.push_back(line);
  return map;
}

struct ContouringRun {
  TestSession t;
  Transcript transcript;
  explicit ContouringRun(const GridSaveFile& grid, const std::string& keys) {
    t.session.state.gridSaveFilespec = "G.GRD";
    t.fileSystem.files["G.GRD"] = grid.bytes();
    t.terminal.type(keys);
    t.session.console.setObserver(&transcript);
  }
  ~ContouringRun() { t.session.console.setObserver(nullptr); }
  void contour() {
    runContouring(t.session);
    t.session.console.flushObserver();
  }
  const std::string& file(const std::string& name) { return t.fileSystem.files[name]; }
};

const std::string kIntervalLabel = "Calculated contour interval                         = ";

TEST(ContouringScreen, CharacteristicsAndContourLevels) {
  GridSaveFile grid;
  grid.extent = "0,100,0,50,10,90";
  grid.rows = 24;
  grid.columns = 60;
  ContouringRun run(grid, "");
  EXPECT_THROW(run.contour(), InputEnded);  // at the destination prompt
  ASSERT_EQ(run.t.terminal.screensAtKeyReads.size(), 1u);
  const ScreenRows& rows = run.t.terminal.screensAtKeyReads[0];
  const std::vector<std::string> expected = {
      "Contouring Sequence" + std::string(61, '='),
      "",
      "Grid-save file characteristics",
      "",
      "Test map",
      "",
      padTo("X-minimum =  0", 29) + padTo("X-maximum =  100", 29) + "X-range =  100",
      padTo("Y-minimum =  0", 29) + padTo("Y-maximum =  50", 29) + "Y-range =  50",
      padTo("Z-minimum =  10", 29) + padTo("Z-maximum =  90", 29) + "Z-range =  80",
      "",
      "Number of rows    =  24",
      padTo("Number of columns =  60", 41) + "Column skip factor =  2",
      "Search Radius     =  55.9017",
      "",
      "Horizontal characters/inch =  10",
      "Vertical characters/inch   =  8",
      "",
      std::string(80, '-'),
      "",
      kIntervalLabel + "   4",
      "Calculated lowest contour value                     =    8",
      "Calculated highest contour value                    =    92",
      "",
      "Enter destination of map-file <SCRN:>               :",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;
}

TEST(ContouringScreen, TrendSurfaceGridsWidenTheZRangeToTheirNodes) {
  struct Case {
    const char* algorithm;
    std::string zLine;
    const char* interval;
  };
  const std::string widened = padTo("Z-minimum =  5", 29) + padTo("Z-maximum =  95", 29) + "Z-range =  90";
  const Case cases[] = {
      {"3", widened, "4.5"},
      {"2.5", widened, "4.5"},  // gridded by the trend surface, as 2.5 rounds to 3
      {"2.4", padTo("Z-minimum =  10", 29) + padTo("Z-maximum =  90", 29) + "Z-range =  80", "4"},
  };
  for (const Case& c : cases) {
    GridSaveFile grid;
    grid.extent = "0,100,0,50,10,90";
    grid.algorithm = c.algorithm;
    grid.nodes = {"5,1", "50,1", "95,1", "12,1"};
    ContouringRun run(grid, "");
    EXPECT_THROW(run.contour(), InputEnded);
    const ScreenRows& rows = run.t.terminal.screensAtKeyReads.at(0);
    EXPECT_EQ(rows[2], "Grid-save file characteristics") << c.algorithm;  // covers the scanning message
    EXPECT_EQ(rows[8], c.zLine) << c.algorithm;
    EXPECT_EQ(rows[19], kIntervalLabel + "   " + c.interval) << c.algorithm;
    EXPECT_EQ(run.t.fileSystem.openCount(), 0);
  }
}

TEST(ContouringScreen, AnEmptyGridSaveFileEndsTheSequence) {
  TestSession t;
  t.session.state.gridSaveFilespec = "G.GRD";
  t.fileSystem.files["G.GRD"] = "\x1A\r\n";
  EXPECT_THROW(runContouring(t.session), EndRequest);  // the run ends on the error
  EXPECT_EQ(t.row(3), "ERROR--Grid-save file empty");
  EXPECT_EQ(t.row(4), "");
  EXPECT_EQ(t.terminal.tones, (std::vector<ScriptedTerminal::Tone>{{130, 4.5}}));
  EXPECT_EQ(t.fileSystem.openCount(), 0);
}

TEST(ContouringScreen, AMissingGridSaveFileAsksTheExistingFileQuestionAgain) {
  TestSession t;
  Transcript transcript;
  t.session.console.setObserver(&transcript);
  t.fileSystem.files["G.GRD"] = workedRow().bytes();
  t.terminal.type(" y\rNONE.GRD\r" "y\rG.GRD\r" "\r\r ");
  const RunResult result = runMainSequence(t.session);
  t.session.console.setObserver(nullptr);
  EXPECT_EQ(result.end, RunEnd::kNormal);
  const std::vector<std::string> rows = transcript.after(padTo("Enter filespec of Grid-save file", 60) + ": NONE.GRD");
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[0], "Contouring Sequence" + std::string(61, '='));
  EXPECT_EQ(rows[1], "ERROR--Grid-save file not found--please respecify");
  EXPECT_EQ(rows[2], padTo("Do you have an existing grid-save file <N>", 60) + "? y");
  EXPECT_EQ(rows[3], padTo("Enter filespec of Grid-save file", 60) + ": G.GRD");
  EXPECT_EQ(rows[4], "Contouring Sequence" + std::string(61, '='));
  EXPECT_EQ(transcript.rows.back(), std::string(80, '='));
  EXPECT_EQ(t.terminal.keysLeft(), 0u);
}

TEST(MapFile, WorkedRowByteForByte) {
  ContouringRun run(workedRow(), "MAP.OUT\rY\r\r ");
  run.contour();
  EXPECT_EQ(run.file("MAP.OUT"), lines(workedRowMap()) + "\x1A");
  EXPECT_EQ(run.t.fileSystem.openCount(), 0);
  EXPECT_EQ(run.transcript.after("press any key to begin printing map..."),
            (std::vector<std::string>{"Plotting panel 1 of 1", "Map finished.", std::string(80, '=')}));
}

// 12 columns in panels of 20 characters: W = 5, three panels drawing
// columns 1-5, 6-10 and 11-12; row 2 has an undefined node at column 3.
TEST(MapFile, PanelsWithLeadInsEdgesAndEmptyLinesByteForByte) {
  GridSaveFile grid;
  grid.title = "Panels";
  grid.rows = 3;
  grid.columns = 12;
  grid.skip = 1;
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 12; ++column) {
      const double value = row == 3 ? column + 1.5 : column - 0.5;
      grid.nodes.push_back(row == 2 && column == 3 ? "1E+32,0" : std::to_string(value) + ",1");
    }
  }
  ContouringRun run(grid, "MAP.OUT\rY\r20\r ");
  run.contour();

  std::vector<std::string> expected = {" PANEL 1 OF 3           Panels",
                                       "",
                                       "^xxxxx+",
                                       "yE D Cy= 50",
                                       "yE*  Cy",
                                       "yD C By= 0",
                                       "-xxxxx>",
                                       " !",
                                       " 0"};
  std::vector<std::string> legend = legendOfWorkedRow();
  legend[1] = "Panels";
  legend[6] = "Column Skip Factor          =  1 ";
  for (const std::string& line : legend) expected.push_back(line);
  for (const std::string& line : {" PANEL 2 OF 3           Panels"s, ""s, "^xxxxx+"s, "y B A y= 50"s, "y B A y"s,
                                  "y A $ y= 0"s, "-xxxxx>"s, ""s, ""s}) {
    expected.push_back(line);
  }
  expected.insert(expected.end(), 32, "");
  for (const std::string& line :
       {" PANEL 3 OF 3           Panels"s, ""s, "^xx+"s, "y$ y= 50"s, "y$ y"s, "y1 y= 0"s, "-xx>"s, "  !"s, "   100"s}) {
    expected.push_back(line);
  }
  expected.insert(expected.end(), 32, "");
  EXPECT_EQ(run.file("MAP.OUT"), lines(expected) + "\x1A");
}

// The rows of every panel: rows hold one value each (E, D and C) and an
// undefined node at the last column, so a lead-in that reads from the wrong
// place mixes symbols, and the last panel's end shows how the final node
// was reached.
TEST(MapFile, PanelWindowsReadTheirNodesInEveryRow) {
  struct Case {
    int columns, skip, characters;
    std::string lastTail;    // the last panel's cells after its run of the row's symbol
    std::string beforeLast;  // the same for the panel before it, whose last segment ends at its first node
  };
  const Case cases[] = {
      {200, 1, 80, "**", ""},          // four panels; the final segment is one cell
      {61, 2, 80, "**", ""},           // the last column is a computed node
      {62, 2, 80, "*", ""},            // a two-cell segment to the final node
      {66, 1, 80, "*", "*"},           // the second panel draws one cell, the undefined node
      {195, 4, 80, "**", ""},          // a last panel of 67 columns, wider than the others
      {150, 70, 80, "*****", ""},      // s > W: only the last of three panels has cells
  };
  const std::string symbols = "EDC";
  for (const Case& c : cases) {
    GridSaveFile grid;
    grid.rows = 3;
    grid.columns = c.columns;
    grid.skip = c.skip;
    for (int row = 0; row < 3; ++row) {
      const std::string value = std::to_string(row * 2) + ".5,1";
      for (int column = 1; column < c.columns; column += c.skip) grid.nodes.push_back(value);
      grid.nodes.push_back("1E+32,0");
    }
    ContouringRun run(grid, "MAP.OUT\rY\r" + std::to_string(c.characters) + "\r ");
    run.contour();
    ASSERT_EQ(run.transcript.rows.end()[-2], "Map finished.") << c.columns;

    // Split the map file into the rows between each panel's frames.
    std::vector<std::vector<std::string>> panels;
    std::vector<std::string>* rows = nullptr;
    const std::string& map = run.file("MAP.OUT");
    for (std::size_t at = 0, end; (end = map.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = map.substr(at, end - at);
      if (line.starts_with("^")) {
        rows = &panels.emplace_back();
      } else if (line.starts_with("-")) {
        rows = nullptr;
      } else if (rows != nullptr) {
        rows->push_back(line);
      }
    }
    const int w = c.characters - 15;
    const int span = w / c.skip * c.skip + 1;
    ASSERT_GE(panels.size(), 1u);
    const int last = c.columns - (span - 1) * static_cast<int>(panels.size() - 1);
    for (std::size_t k = 0; k < panels.size(); ++k) {
      ASSERT_EQ(panels[k].size(), 3u) << c.columns;
      for (int row = 0; row < 3; ++row) {
        const char symbol = symbols[static_cast<std::size_t>(row)];
        std::string cells = std::string(last - c.lastTail.size(), symbol) + c.lastTail;
        if (k + 1 < panels.size()) {
          const std::string tail = k + 2 == panels.size() ? c.beforeLast : "";
          cells = std::string(span - 1 - tail.size(), symbol) + tail;
        }
        const std::string label = row == 0 ? "y= 50" : row == 2 ? "y= 0" : "y";
        EXPECT_EQ(panels[k][static_cast<std::size_t>(row)], "y" + cells + label)
            << c.columns << "/" << c.skip << " panel " << k + 1 << " row " << row + 1;
      }
    }
  }
}

TEST(MapFile, LegendLinesByMethodAndProjection) {
  struct Case {
    const char* algorithm;
    const char* order;
    const char* projection;
    std::vector<std::string> lines;  // from the search radius line to the empty line
  };
  const Case cases[] = {
      {"3", "2", "0,0",
       {"Column Skip Factor          =  2 ", "Polynomial Trend Surface of Order  2 ", ""}},
      {"1", "0", "1,-93",
       {"Search Radius               =  55.9017 ", "Column Skip Factor          =  2 ",
        "Gridded by inverse-distance weighting", "Universal Transverse Mercator Projection -- CM =-93 ", ""}},
      {"2", "0", "2,-96.5",
       {"Search Radius               =  55.9017 ", "Column Skip Factor          =  2 ",
        "Gridded by inverse-distance-squared weighting", "Polyconic Projection -- SP = 33.0 and 45.0, CM =-96.5 ",
        ""}},
  };
  for (const Case& c : cases) {
    GridSaveFile grid = workedRow();
    grid.algorithm = c.algorithm;
    grid.order = c.order;
    grid.projection = c.projection;
    ContouringRun run(grid, "MAP.OUT\rY\r\r ");
    run.contour();
    const std::string map = run.file("MAP.OUT");
    const std::string from = "units / inch\r\n";
    const std::size_t begin = map.find(from) + from.size();
    const std::size_t end = map.find("             *** KEY ***");
    EXPECT_EQ(map.substr(begin, end - begin), lines(c.lines)) << c.algorithm;
  }
}

TEST(MapFile, KeyFromANegativeLowestContourValue) {
  GridSaveFile grid = workedRow();
  grid.extent = "0,100,0,50,-5,35";  // interval 2, lowest -6
  ContouringRun run(grid, "MAP.OUT\rY\r\r ");
  run.contour();
  const std::string map = run.file("MAP.OUT");
  const std::size_t key = map.find("*** KEY ***\r\n") + 13;
  std::vector<std::string> bounds;
  for (int i = -6; i <= 36; i += 2) {
    char text[16];
    std::snprintf(text, sizeof text, "%.3E", static_cast<double>(i));
    std::string field = text;
    if (field[0] != '-') field = " " + field;
    bounds.push_back(field);
  }
  EXPECT_EQ(bounds.front(), "-6.000E+00");
  EXPECT_EQ(bounds.back(), " 3.600E+01");
  EXPECT_EQ(map.substr(key), lines(keyLines(bounds)) + "\r\n\x1A");
}

TEST(MapFile, XMinimumTextWiderThanTheMapLeavesABlankBeforeXMaximum) {
  GridSaveFile grid;
  grid.extent = "1234.5,1240,0,50,0,20";
  grid.columns = 2;
  grid.skip = 1;
  grid.nodes = {"1,1", "2,1"};
  ContouringRun run(grid, "MAP.OUT\rY\r\r ");
  run.contour();
  EXPECT_NE(run.file("MAP.OUT").find("-xx>\r\n !!\r\n 1234.5  1240\r\n"), std::string::npos);
  EXPECT_EQ(run.transcript.rows.end()[-2], "Map finished.");
}

TEST(MapFile, AGridSaveFileEndingInsideARowEndsTheSequence) {
  GridSaveFile grid = workedRow();
  grid.rows = 2;
  grid.nodes.push_back("1.5,1");  // row 2 lacks its last two nodes
  ContouringRun run(grid, "MAP.OUT\rY\r\r ");
  EXPECT_THROW(run.contour(), EndRequest);  // the run ends on the error
  run.t.session.console.flushObserver();
  EXPECT_EQ(run.transcript.after("press any key to begin printing map..."),
            (std::vector<std::string>{"Plotting panel 1 of 1", "ERROR--input grid-save file internal error"}));
  EXPECT_EQ(run.t.terminal.tones.back(), (ScriptedTerminal::Tone{130, 4.5}));
  // Both files stay open until the end of the run closes them.
  EXPECT_EQ(run.t.fileSystem.openCount(), 2);
  run.t.session.files.closeAll();
  EXPECT_EQ(run.file("MAP.OUT"), lines({" PANEL 1 OF 1           Test map", "", "^xxxxx+", "yEEE Dy= 50"}) + "\x1A");
}

// The legend goes with panel 1, so the disk fills in a later panel.
TEST(MapFile, AFullDiskIsToldOnThePanelThatMetIt) {
  GridSaveFile grid;
  grid.rows = 40;
  grid.columns = 40;
  grid.skip = 1;
  grid.nodes.assign(40 * 40, "5,1");
  ContouringRun run(grid, "MAP.OUT\rY\r16\r  ");  // one column per panel
  run.t.fileSystem.writeFaults["MAP.OUT"] = {4000, error_code::kDiskFull};
  EXPECT_THROW(run.contour(), EndRequest);
  run.t.session.console.flushObserver();

  const std::vector<std::string> told = run.transcript.after("press any key to begin printing map...");
  const auto report = std::find(told.begin(), told.end(), "ERROR--Disk is full.");
  ASSERT_NE(report, told.end());
  ASSERT_GE(report - told.begin(), 2);
  const std::string lastAnnounced = report[-1];  // "Plotting panel k of 40"
  const std::string& map = run.file("MAP.OUT");
  const std::size_t lastHeading = map.rfind(" PANEL ");
  ASSERT_NE(lastHeading, std::string::npos);
  int k = 0;
  ASSERT_EQ(std::sscanf(map.c_str() + lastHeading, " PANEL %d OF 40", &k), 1);
  EXPECT_GT(k, 1);
  EXPECT_EQ(lastAnnounced, "Plotting panel " + std::to_string(k) + " of 40");
}

TEST(MapFile, AGridSaveFileEndingBeforeTheFinalNodeIsInputPastEnd) {
  GridSaveFile grid = workedRow();
  grid.columns = 6;  // columns 1, 3, 5 and the final node at 6
  ContouringRun run(grid, "MAP.OUT\rY\r\r  ");
  EXPECT_THROW(run.contour(), EndRequest);
  run.t.session.console.flushObserver();
  EXPECT_EQ(run.transcript.after("Plotting panel 1 of 1"),
            (std::vector<std::string>{"ERROR 62 non-recoverable--called from line 5334",
                                      "press any key to terminate program..."}));
}

// The printer gets the set-up, the map and the legend, and the reset on a
// port of its own after the map channel is closed.
TEST(MapPrinter, SetUpMapAndResetBytes) {
  struct Case {
    const char* spacing;
    std::string setUp;
  };
  const Case cases[] = {
      {"17.16,8", "\x1B@\r\n\x1B" "3\x1B\r\n\x0F\r\n"s},
      {"10,12", "\x1B@\r\n\x1B" "3\x12\r\n\x1BS\0"s},
  };
  for (const Case& c : cases) {
    GridSaveFile grid = workedRow();
    grid.spacing = c.spacing;
    ContouringRun run(grid, "lpt1:\r\r ");
    run.contour();
    EXPECT_EQ(run.t.printer.bytes, c.setUp + lines(workedRowMap()) + "\x1B@\r\n") << c.spacing;
    EXPECT_EQ(run.t.printer.opens, 2);
    EXPECT_EQ(run.t.printer.closes, 2);
    EXPECT_EQ(run.transcript.rows.end()[-2], "Map finished.");
  }
}

TEST(MapPrinter, AnInterruptedLineIsPrintedAgainOnceThePrinterRecovers) {
  ContouringRun run(workedRow(), "lpt1:\r\r " "  ");
  // Each line is one write: 1 and 2 the set-up, 3 to 5 the heading, its
  // empty line and the top frame, 6 the map row (not ready), 7 its retry;
  // 8 to 14 lead to the legend's map scale line (out of paper), which is
  // longer than the rest of the line it failed on.
  run.t.printer.writeErrors = {0, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 27};
  run.contour();
  EXPECT_EQ(run.t.printer.bytes, "\x1B@\r\n\x1B" "3\x1B\r\n"s + lines(workedRowMap()) + "\x1B@\r\n");
  EXPECT_EQ(run.transcript.after("press any key to begin printing map..."),
            (std::vector<std::string>{"Plotting panel 1 of 1", "ERROR--Line Printer is not ready.",
                                      "press any key when ready to continue...", "ERROR--Line Printer is out of paper",
                                      "press any key when ready to continue...", "Map finished.",
                                      std::string(80, '=')}));
  EXPECT_EQ(run.t.terminal.keysLeft(), 0u);
}

TEST(MapPrinter, NoPrinterEndsTheRun) {
  ContouringRun run(workedRow(), "lpt1:\r\r  ");
  run.t.printer.openError = 68;
  EXPECT_THROW(run.contour(), EndRequest);
  run.t.session.console.flushObserver();
  EXPECT_EQ(run.transcript.after("press any key to begin printing map..."),
            (std::vector<std::string>{"ERROR--Device specified is unavialable.", "press any key to terminate program..."}));
}

TEST(MapScreen, WorkedRowOnTheScreenWithoutPlottingLines) {
  ContouringRun run(workedRow(), "\r\r ");
  run.contour();
  std::vector<std::string> expected = {" PANEL 1 OF 1           Test map", "^xxxxx+", "yEEE Dy= 50", "-xxxxx>",
                                       " !   !", " 0    100"};
  for (const std::string& line : legendOfWorkedRow()) {
    if (!line.empty()) expected.push_back(trimmed(line));
  }
  expected.push_back("Map finished.");
  expected.push_back(std::string(80, '='));
  EXPECT_EQ(run.transcript.after("press any key to begin printing map..."), expected);
  // The rule fills its row; its line end leaves an empty row below.
  EXPECT_EQ(run.t.row(22), std::string(80, '='));
  EXPECT_EQ(run.t.row(23), "");
  EXPECT_EQ(run.t.session.console.row(), 24);
}

}  // namespace
}  // namespace kartovan
