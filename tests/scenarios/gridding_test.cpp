// The Gridding Sequence through the scripted terminal and the fake file
// system: the dialogue screens, the grid-save files they produce (byte for
// byte on fixtures small enough to work out by hand), and the failures of
// the file with the recovery's outcomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/main_sequence.h"
#include "dialogue/run_control.h"
#include "fields/byte_source.h"
#include "fields/field_reader.h"
#include "grid_save/grid_save.h"
#include "grid_save/node_record_reader.h"
#include "gridding/grid_estimation.h"
#include "gridding/gridding_sequence.h"
#include "gridding/map_geometry.h"
#include "support/screen_recording_terminal.h"
#include "support/screen_text.h"
#include "support/test_session.h"

namespace kartovan {
namespace {

constexpr const char* kGridFile = "A.GRD";
const std::string kDashes(80, '-');
const std::string kEquals(80, '=');

struct Point {
  Real x, y, z;
};

struct GriddingSession {
  ScreenRecordingTerminal terminal;
  FakeFileSystem fileSystem;
  FakePrinter printer;
  FakeClock clock;
  Session session{Devices{terminal, fileSystem, printer, clock}};

  // The accepted points and their extent, as data input leaves them.
  void givenPoints(const std::vector<Point>& points, const std::string& title = "Test map") {
    ProgramState& s = session.state;
    s.mapTitle = title;
    s.gridSaveFilespec = kGridFile;
    s.acceptedCount = static_cast<Integer>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      s.x[i + 1] = points[i].x;
      s.y[i + 1] = points[i].y;
      s.z[i + 1] = points[i].z;
    }
    const auto extent = [&](Real Point::*field, Real& minimum, Real& maximum) {
      minimum = maximum = points.front().*field;
      for (const Point& p : points) {
        minimum = std::min(minimum, p.*field);
        maximum = std::max(maximum, p.*field);
      }
    };
    extent(&Point::x, s.xMinimum, s.xMaximum);
    extent(&Point::y, s.yMinimum, s.yMaximum);
    extent(&Point::z, s.zMinimum, s.zMaximum);
    s.xRange = s.xMaximum - s.xMinimum;
    s.yRange = s.yMaximum - s.yMinimum;
    s.zRange = s.zMaximum - s.zMinimum;
  }

  // Runs the whole Gridding Sequence on the typed keys; true when it
  // returned, false when the run was ended (after which the files are
  // closed as the end of the run closes them).
  bool runGriddingWith(const std::string& keys) {
    terminal.type(keys);
    try {
      runGridding(session);
      return true;
    } catch (const EndRequest&) {
      session.files.closeAll();
      return false;
    }
  }

  std::string row(int r) const { return session.console.trimmedRow(r); }
  std::string file(const std::string& name = kGridFile) const {
    const auto found = fileSystem.files.find(name);
    return found == fileSystem.files.end() ? std::string() : found->second;
  }
};

// The screens at the refreshes after each of the last `rows` rows of a grid
// (the estimation's last refresh follows its closing rule).
std::vector<ScreenRows> progressScreens(const ScreenRecordingTerminal& terminal, std::size_t rows) {
  const std::vector<ScreenRows>& all = terminal.screens;
  EXPECT_GT(all.size(), rows);
  if (all.size() <= rows) return std::vector<ScreenRows>(rows, ScreenRows(25));
  return std::vector<ScreenRows>(all.end() - static_cast<std::ptrdiff_t>(rows) - 1, all.end() - 1);
}

// Whether `rows` stand as consecutive rows somewhere on `screen`.
::testing::AssertionResult showsRows(const ScreenRows& screen, const std::vector<std::string>& rows) {
  for (std::size_t start = 0; start + rows.size() <= screen.size(); ++start) {
    if (std::equal(rows.begin(), rows.end(), screen.begin() + static_cast<std::ptrdiff_t>(start))) {
      return ::testing::AssertionSuccess();
    }
  }
  std::string shown;
  for (const std::string& row : screen) shown += "|" + row + "\n";
  return ::testing::AssertionFailure() << "rows not found on the screen:\n" << shown;
}

// The records of a grid-save file: every line without its CR LF. The file
// must end with a line end and the end mark.
std::vector<std::string> recordsOf(const std::string& bytes) {
  EXPECT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\r\n\x1A") << "no line end and end mark at the end";
  std::vector<std::string> records;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;
    records.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return records;
}

std::vector<std::string> nodeRecordsOf(const std::string& bytes) {
  std::vector<std::string> records = recordsOf(bytes);
  EXPECT_GE(records.size(), 2u);
  records.erase(records.begin(), records.begin() + std::min<std::ptrdiff_t>(2, std::ssize(records)));
  return records;
}

// The example extent: X 0 to 100, Y 0 to 50, Z 12.5 to 98.25, a point in
// each corner.
const std::vector<Point> kExampleCorners = {{0, 0, 12.5f}, {100, 50, 98.25f}, {0, 50, 50}, {100, 0, 60}};

// A 5 x 3 grid on X 0 to 4 and Y 0 to 2 (vertical spacing 12 and scale 8
// give 5 columns and 3 rows, increments 1, coincidence distance squared .5).
const std::vector<Point> kSmallGridPoints = {{0, 0, 5},  {4, 2, 45},    {1, 1, 10},
                                             {3, 1, 30}, {2.5f, 1, 50}, {2, 1, 40}};
const std::string kSmallGridKeys = "\r12\r8\r\r";  // spacings, scale, skip factor

TEST(GriddingScreen, EveryDefaultShowsTheDialogueThenTheProgressAndCompletion) {
  GriddingSession g;
  g.givenPoints(kExampleCorners);
  ASSERT_TRUE(g.runGriddingWith("\r\r\r2\r\r\r "));  // skip factor 2, then every default

  // At the disk pause, rows 1 to 24 hold lines 7 to 30 of the dialogue.
  const std::vector<std::string> dialogue = {
      answered("Enter vertical character spacing <8>", 60, "="),
      "",
      answered("Enter map scale in units/inch < 16.66667 >", 60, "="),
      "",
      rowOf({{1, "Grid X-increment = 1.694915"}, {42, "Grid Y-increment  = 2.173913"}}),
      rowOf({{1, "Number of rows   = 24"}, {42, "Number of columns = 60"}}),
      "",
      answered("Enter column skip factor to improve speed <1>", 60, "= 2"),
      "",
      kDashes,
      "",
      "Algorithms available for gridding are :",
      "",
      rowOf({{1, "1"}, {10, "Inverse-distance weighted average"}}),
      rowOf({{1, "2"}, {10, "Inverse-distance-squared weighted average"}}),
      rowOf({{1, "3"}, {10, "Polynomial trend surface"}}),
      "",
      answered("Enter algorithm number for gridding <2>", 60, "="),
      "",
      rowOf({{1, "Search radius = 55.9017"}, {45, "Is this Ok <Y> ?"}}),
      "",
      "If your grid is large, you may want to insert a blank disk into the drive now.",
      "",
      "press any key to commence gridding...",
  };
  ScreenRows atPause = g.terminal.screensAtKeyReads.back();
  EXPECT_EQ(std::vector<std::string>(atPause.begin(), atPause.begin() + 24), dialogue);
  EXPECT_EQ(atPause[24], "");

  // The progress line, rewritten on row 24 below the start line after each row.
  const std::vector<ScreenRows> progress = progressScreens(g.terminal, 24);
  for (int row = 1; row <= 24; ++row) {
    const ScreenRows& screen = progress[static_cast<std::size_t>(row - 1)];
    EXPECT_EQ(screen[22], "Commencing to generate grid--time now is 09:05:07");
    EXPECT_EQ(screen[23], "Row " + std::to_string(row) + "  of 24 done--time now is 09:05:07");
  }

  // The "=" rule wrote over the disk message; the completion line over the progress line.
  std::vector<std::string> finalRows(dialogue.begin() + 5, dialogue.begin() + 21);
  finalRows.insert(finalRows.end(), {kEquals, "", "Commencing to generate grid--time now is 09:05:07",
                                     "Gridding operation complete--time now is 09:05:07", "", kEquals, "", ""});
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(g.row(row), finalRows[static_cast<std::size_t>(row - 1)]) << row;
  EXPECT_EQ(g.session.console.row(), 24);
  EXPECT_EQ(g.session.console.column(), 1);
  EXPECT_TRUE(g.terminal.tones.empty());
  EXPECT_EQ(g.terminal.keysLeft(), 0u);
}

TEST(GriddingFile, TheExampleHeaderAndItsNodeRecords) {
  GriddingSession g;
  g.givenPoints(kExampleCorners);
  ASSERT_TRUE(g.runGriddingWith("\r\r\r2\r\r\r "));
  const std::vector<std::string> records = recordsOf(g.file());
  ASSERT_EQ(records.size(), 2u + 24 * 31);
  EXPECT_EQ(records[0], "\"Test map\"");
  EXPECT_EQ(records[1], "0,100,0,50,12.5,98.25,16.66667,0,0,0,0,0,0,24,0,60,2,2,55.9017,0,10,8");
  // Row 1 starts on the point at (0, 50) and ends on the point at (100, 50)
  // through the extra node on X-maximum; the last row starts and ends on
  // the lower corners (Y reaches 0 only up to the rounding of the steps).
  EXPECT_EQ(records[2], "50,1");
  EXPECT_EQ(records[2 + 30], "98.25,1");
  EXPECT_EQ(records[2 + 23 * 31], "12.5,1");
  EXPECT_EQ(records.back(), "60,1");
  EXPECT_EQ(g.fileSystem.closedFiles, std::vector<std::string>{kGridFile});
  EXPECT_EQ(g.fileSystem.openCount(), 0);
  EXPECT_EQ(g.session.files.gridSaveOutput, nullptr);
}

TEST(GriddingFile, ReadsBackFieldByFieldWithAQuotedTitleMadeSafe) {
  GriddingSession g;
  g.givenPoints(kExampleCorners, "Lake \"Blue\", 1986");
  ASSERT_TRUE(g.runGriddingWith("\r\r\r2\r\r\r "));
  const std::string bytes = g.file();
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "\"Lake 'Blue', 1986\"");

  MemorySource source(bytes);
  FieldReader reader(source);
  const GridSaveTitleAndHeader read = readGridSaveHeader(reader);
  EXPECT_EQ(read.title, "Lake 'Blue', 1986");
  const GridSaveHeader& h = read.header;
  EXPECT_EQ(h.xMaximum, 100.0f);
  EXPECT_EQ(h.yMaximum, 50.0f);
  EXPECT_EQ(h.zMinimum, 12.5f);
  EXPECT_EQ(h.zMaximum, 98.25f);
  EXPECT_EQ(h.mapScale, 16.66667f);
  EXPECT_EQ(h.rows, 24);
  EXPECT_EQ(h.columns, 60);
  EXPECT_EQ(h.skipFactor, 2);
  EXPECT_EQ(h.algorithmNumber, 2.0f);
  EXPECT_EQ(h.searchRadius, 55.9017f);
  EXPECT_EQ(h.horizontalSpacing, 10.0f);
  EXPECT_EQ(h.verticalSpacing, 8.0f);
  int records = 0;
  NodeRecord first;
  NodeRecordReader nodes(reader);
  while (!reader.atEnd()) {
    const NodeRecord node = nodes.read();
    if (records++ == 0) first = node;
  }
  EXPECT_EQ(records, 24 * 31);
  EXPECT_EQ(first.value, 50.0f);
  EXPECT_EQ(first.count, 1);
}

TEST(GriddingFile, ATitleHoldingTheEndMarkStillReadsBackWhole) {
  // Typed as Ctrl-Z: written as it stands, it would end the file for every
  // reader right inside the title.
  GriddingSession g;
  g.givenPoints(kExampleCorners, "Davis\x1A" "1986\x1A");
  ASSERT_TRUE(g.runGriddingWith("\r\r\r2\r\r\r "));
  const std::string bytes = g.file();
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "\"Davis 1986 \"");
  EXPECT_EQ(bytes.find('\x1A'), bytes.size() - 1);

  MemorySource source(bytes);
  FieldReader reader(source);
  EXPECT_EQ(readGridSaveHeader(reader).title, "Davis 1986 ");
  int records = 0;
  NodeRecordReader nodes(reader);
  for (; !reader.atEnd(); ++records) nodes.read();
  EXPECT_EQ(records, 24 * 31);
}

TEST(GriddingFile, InverseDistanceOnASmallGridByHand) {
  GriddingSession g;
  g.givenPoints(kSmallGridPoints);
  // Algorithm 2, a typed radius of 1: a point at distance 1 is used.
  ASSERT_TRUE(g.runGriddingWith(kSmallGridKeys + "\rn\r1\r "));
  const std::vector<std::string> expected = {
      "\"Test map\"",
      "0,4,0,2,5,50,8,0,0,0,0,0,0,3,0,5,1,2,1,0,10,12",
      // y = 2
      "1E+32,0", "10,1", "40,1", "37.5,2", "45,1",
      // y = 1: (1, 1) lies on a point; at (2, 1) the point at (2.5, 1) comes
      // first and wins over the one exactly on the node.
      "7.5,2", "10,1", "50,1", "30,1", "37.5,2",
      // y = 0
      "5,1", "7.5,2", "40,1", "30,1", "1E+32,0",
  };
  EXPECT_EQ(recordsOf(g.file()), expected);
  EXPECT_TRUE(showsRows(g.terminal.screensAtKeyReads.back(),
                        {rowOf({{1, "Search radius = 2.236068"}, {45, "Is this Ok <Y> ? n"}}), "",
                         answered("Enter Search Radius for control points (in map units)", 60, "= 1")}));
}

TEST(GriddingFile, TrendSurfaceOfOrder1WithCoefficients5And2AndMinus1) {
  GriddingSession g;
  g.givenPoints(kSmallGridPoints);
  ASSERT_TRUE(g.runGriddingWith(kSmallGridKeys + "3\r1\r5\r2\r-1\r"));
  const std::vector<std::string> expected = {
      "\"Test map\"",
      "0,4,0,2,5,50,8,0,0,0,0,0,0,3,0,5,1,3,2.236068,1,10,12",
      "3,1", "5,1", "7,1", "9,1",  "11,1",  // 5 + 2x - y at y = 2
      "4,1", "6,1", "8,1", "10,1", "12,1",
      "5,1", "7,1", "9,1", "11,1", "13,1",
  };
  EXPECT_EQ(recordsOf(g.file()), expected);
  // From the last coefficient straight to the rule: no radius, no pause.
  EXPECT_TRUE(showsRows(screenRows(g.session.console),
                        {"Enter the order of the polynomial surface <0>       = 1", "", "Enter the coefficents one at a time...",
                         "", "Coefficent  1 <0> = 5", "Coefficent  2 <0> = 2", "Coefficent  3 <0> = -1", "", kEquals, "",
                         "Commencing to generate grid--time now is 09:05:07"}));
}

TEST(GriddingFile, AlgorithmNumbersRoundToTheirEstimator) {
  // 1.2 and 1.5 select inverse distance with 1/d^2 weights, as 2 does; only
  // exactly 1 weights by 1/d. From 2.5 on the trend surface is used although
  // no polynomial questions were asked: with no coefficients every node is 0.
  const auto nodesFor = [](const std::string& algorithm) {
    GriddingSession g;
    g.givenPoints(kExampleCorners);
    EXPECT_TRUE(g.runGriddingWith("\r\r\r\r" + algorithm + "\r\r "));
    EXPECT_EQ(g.session.state.algorithmNumber, std::stof(algorithm));
    return nodeRecordsOf(g.file());
  };
  const std::vector<std::string> squared = nodesFor("2");
  ASSERT_EQ(squared.size(), 24u * 60);
  EXPECT_EQ(nodesFor("1.2"), squared);
  EXPECT_EQ(nodesFor("1.5"), squared);
  EXPECT_NE(nodesFor("1"), squared);
  EXPECT_EQ(nodesFor("2.5"), std::vector<std::string>(24 * 60, "0,1"));
  EXPECT_EQ(nodesFor("2.99"), std::vector<std::string>(24 * 60, "0,1"));
}

TEST(GriddingFile, TheAlgorithmNumberKeepsItsFractionInTheHeader) {
  GriddingSession g;
  g.givenPoints(kSmallGridPoints);
  ASSERT_TRUE(g.runGriddingWith(kSmallGridKeys + "2.5\r\r "));
  const std::vector<std::string> records = recordsOf(g.file());
  ASSERT_EQ(records.size(), 17u);
  EXPECT_EQ(records[1], "0,4,0,2,5,50,8,0,0,0,0,0,0,3,0,5,1,2.5,2.236068,0,10,12");
  EXPECT_EQ(std::vector<std::string>(records.begin() + 2, records.end()), std::vector<std::string>(15, "0,1"));
}

// The estimation alone over a prepared geometry, a trend surface whose
// value shows where each node was placed.
std::vector<std::string> trendNodes(Real xRange, Integer columns, Integer rows, Integer skip,
                                    std::vector<Real> coefficients) {
  GriddingSession g;
  g.givenPoints({{0, 0, 1}, {xRange, 50, 2}});
  ProgramState& s = g.session.state;
  s.grid.columns = columns;
  s.grid.rows = rows;
  s.grid.xIncrement = xRange / static_cast<Real>(columns - 1);
  s.grid.yIncrement = rows > 1 ? s.yRange / static_cast<Real>(rows - 1) : 0;
  s.skipFactor = skip;
  s.columnStep = static_cast<Real>(skip) * s.grid.xIncrement;
  s.algorithmNumber = 3;
  s.polynomialOrder = 1;
  s.coefficientCount = 3;
  std::copy(coefficients.begin(), coefficients.end(), s.coefficients.begin() + 1);
  runGridEstimation(g.session);
  return nodeRecordsOf(g.file());
}

TEST(GriddingFile, SkipFactorsSelectColumnsAndTheExtraNodeOnXMaximum) {
  // The value is x - 100: the extra node lies exactly on X-maximum, the
  // stepped ones where repeated addition of the column step puts them.
  struct Case {
    Integer skip;
    std::size_t records;
    std::string last;
  };
  const Case cases[] = {
      {1, 60, "2.288818E-05,1"},  // 59 additions of 100/59 overshoot 100
      {2, 31, "0,1"},  {7, 10, "0,1"},  {59, 2, "0,1"},  // 59 x (100/59) is 100
      {60, 2, "0,1"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> nodes = trendNodes(100, 60, 1, c.skip, {-100, 1, 0});
    ASSERT_EQ(nodes.size(), c.records) << "skip " << c.skip;
    EXPECT_EQ(nodes.front(), "-100,1") << "skip " << c.skip;
    EXPECT_EQ(nodes.back(), c.last) << "skip " << c.skip;
  }
  EXPECT_EQ(trendNodes(9, 10, 1, 3, {0, 1, 0}), (std::vector<std::string>{"0,1", "3,1", "6,1", "9,1"}));
  EXPECT_EQ(trendNodes(10, 11, 1, 3, {0, 1, 0}), (std::vector<std::string>{"0,1", "3,1", "6,1", "9,1", "10,1"}));
}

TEST(GriddingFile, RowsStepDownByRepeatedSubtraction) {
  // The value is y: 24 rows from 50 by 23 subtractions of 50/23 end just above 0.
  const std::vector<std::string> nodes = trendNodes(100, 60, 24, 60, {0, 0, 1});
  ASSERT_EQ(nodes.size(), 48u);
  EXPECT_EQ(nodes[0], "50,1");
  EXPECT_EQ(nodes[47], "1.525879E-05,1");
}

TEST(GriddingScreen, RefusedAnswersAreAskedAgain) {
  GriddingSession g;
  g.givenPoints(kExampleCorners);
  // Skip 61 of 60 columns refused; algorithms 0 and 4 refused; order 9
  // refused (the whole menu again); then algorithm 1 with its radius.
  ASSERT_TRUE(g.runGriddingWith("\r\r\r61\r60\r0\r4\r3\r9\r1\rno\r "));
  const std::vector<ScreenRows>& screens = g.terminal.screensAtKeyReads;
  const auto screenBefore = [&](std::size_t keysFromEnd) { return screens[screens.size() - 1 - keysFromEnd]; };
  // At the first key of the answer "60".
  EXPECT_TRUE(showsRows(screenBefore(16), {answered("Enter column skip factor to improve speed <1>", 60, "= 61"),
                                           "ERROR--skip factor cannot be greater than  60", "",
                                           answered("Enter column skip factor to improve speed <1>", 60, "=")}));
  // At the first key of the answer "9".
  EXPECT_TRUE(showsRows(screenBefore(7), {answered("Enter algorithm number for gridding <2>", 60, "= 0"),
                                          "ERROR--please choose a number between 1 and 3", "",
                                          answered("Enter algorithm number for gridding <2>", 60, "= 4"),
                                          "ERROR--please choose a number between 1 and 3", "",
                                          answered("Enter algorithm number for gridding <2>", 60, "= 3"), "",
                                          "Enter the order of the polynomial surface <0>       ="}));
  // At the first key of the answer "1".
  EXPECT_TRUE(showsRows(screenBefore(5), {"Enter the order of the polynomial surface <0>       = 9",
                                          "ERROR--polynomial order must be between 0 and 8", "", kDashes, "",
                                          "Algorithms available for gridding are :"}));
  const ScriptedTerminal::Tone shortTone{130, 4.5};
  EXPECT_EQ(g.terminal.tones, std::vector<ScriptedTerminal::Tone>(4, shortTone));
  EXPECT_EQ(g.session.state.skipFactor, 60);
  // The refused order stays in the header; "no" keeps the default radius.
  EXPECT_EQ(recordsOf(g.file())[1], "0,100,0,50,12.5,98.25,16.66667,0,0,0,0,0,0,24,0,60,60,1,55.9017,9,10,8");
}

TEST(GriddingFailure, AGridSaveFileThatCannotBeCreatedIsRenamedAndGriddingResumes) {
  GriddingSession g;
  g.givenPoints(kSmallGridPoints);
  g.session.state.gridSaveFilespec = "BAD?";
  g.fileSystem.createErrors["BAD?"] = error_code::kBadFileName;
  ASSERT_TRUE(g.runGriddingWith(kSmallGridKeys + "3\r0\r7\rB.GRD\r"));
  EXPECT_EQ(g.session.state.gridSaveFilespec, "B.GRD");
  EXPECT_EQ(g.fileSystem.files.count("BAD?"), 0u);
  EXPECT_EQ(nodeRecordsOf(g.file("B.GRD")), std::vector<std::string>(15, "7,1"));
  EXPECT_EQ(recordsOf(g.file("B.GRD"))[0], "\"Test map\"");
  // The message and the new name stay below the start line; the progress
  // and completion lines keep to the row noted before the failure, which
  // the screen has since scrolled past.
  EXPECT_TRUE(showsRows(screenRows(g.session.console),
                        {"Commencing to generate grid--time now is 09:05:07", "",
                         "ERROR--Grid-save file not found--please respecify",
                         answered("Enter filespec of grid-save file", 60, ": B.GRD"),
                         "Gridding operation complete--time now is 09:05:07", "", kEquals, ""}));
  EXPECT_EQ(progressScreens(g.terminal, 3).front()[23], "Row 1  of 3 done--time now is 09:05:07");
  EXPECT_EQ(g.terminal.tones, (std::vector<ScriptedTerminal::Tone>{{130, 5.0}}));
}

// Gridding would replace the survey data with the grid.
TEST(GriddingFailure, TheControlPointFileIsRefusedAsTheNewGridSaveName) {
  GriddingSession g;
  g.givenPoints(kSmallGridPoints);
  g.session.state.controlPointFilespec = "PTS.DAT";
  g.fileSystem.files["PTS.DAT"] = "0 0 5\r\n";
  g.session.state.gridSaveFilespec = "nodir/A.GRD";
  g.fileSystem.createErrors["nodir/A.GRD"] = error_code::kFileNotFound;
  ASSERT_TRUE(g.runGriddingWith(kSmallGridKeys + "3\r0\r7\rPTS.DAT\rB.GRD\r"));
  EXPECT_EQ(g.fileSystem.files["PTS.DAT"], "0 0 5\r\n");
  EXPECT_EQ(g.session.state.gridSaveFilespec, "B.GRD");
  EXPECT_EQ(nodeRecordsOf(g.file("B.GRD")), std::vector<std::string>(15, "7,1"));
  EXPECT_TRUE(showsRows(screenRows(g.session.console),
                        {"ERROR--Grid-save file not found--please respecify",
                         answered("Enter filespec of grid-save file", 60, ": PTS.DAT"),
                         "ERROR--Invalid file specification--please respecify.", "",
                         answered("Enter filespec of grid-save file", 60, ": B.GRD")}));
  EXPECT_EQ(g.terminal.tones, (std::vector<ScriptedTerminal::Tone>{{130, 5.0}, {130, 5.0}}));
}

TEST(GriddingFailure, WriteProtectedOrNotReadyRetriesTheCreationAfterAKey) {
  const std::pair<int, const char*> cases[] = {{error_code::kDiskWriteProtected, "ERROR--Disk is write-protected."},
                                               {error_code::kDiskNotReady, "ERROR--Disk drive is not ready."}};
  for (const auto& [code, message] : cases) {
    GriddingSession g;
    g.givenPoints(kSmallGridPoints);
    g.fileSystem.createFailures = {code, code};
    ASSERT_TRUE(g.runGriddingWith(kSmallGridKeys + "3\r0\r7\r  ")) << code;
    EXPECT_EQ(nodeRecordsOf(g.file()), std::vector<std::string>(15, "7,1")) << code;
    EXPECT_TRUE(showsRows(screenRows(g.session.console),
                          {message, "", "press any key when ready to continue...", "", message, "",
                           "press any key when ready to continue..."}))
        << code;
    EXPECT_EQ(g.terminal.keysLeft(), 0u);
  }
}

TEST(GriddingFailure, AFullDiskEndsTheRunWithThePartialFileClosed) {
  // A small grid meets the full disk with its first row, its header and
  // records far below any buffer's size; a large one many rows in.
  struct Case {
    Integer columns;
    std::size_t limit;
  };
  for (const Case c : {Case{5, 60}, Case{400, 100000}}) {
    const auto run = [&](bool fullDisk, GriddingSession& g) {
      g.givenPoints({{0, 0, 1}, {static_cast<Real>(c.columns - 1), 2, 3}});
      ProgramState& s = g.session.state;
      s.grid.columns = c.columns;
      s.grid.rows = c.columns;
      s.grid.xIncrement = 1;
      s.grid.yIncrement = 2 / static_cast<Real>(c.columns - 1);
      s.skipFactor = 1;
      s.columnStep = 1;
      s.algorithmNumber = 3;
      s.polynomialOrder = 1;
      s.coefficientCount = 3;
      s.coefficients[2] = 1.5f;
      if (fullDisk) g.fileSystem.writeFaults[kGridFile] = {c.limit, error_code::kDiskFull};
      g.terminal.type(" ");
      try {
        runGridEstimation(g.session);
        return true;
      } catch (const EndRequest&) {
        g.session.files.closeAll();
        return false;
      }
    };
    GriddingSession whole;
    ASSERT_TRUE(run(false, whole));
    GriddingSession g;
    ASSERT_FALSE(run(true, g)) << c.columns;
    EXPECT_EQ(g.file(), whole.file().substr(0, c.limit)) << c.columns;
    EXPECT_EQ(g.fileSystem.openCount(), 0);
    EXPECT_EQ(g.fileSystem.closedFiles, std::vector<std::string>{kGridFile});
    const ScreenRows screen = screenRows(g.session.console);
    EXPECT_TRUE(showsRows(screen, {"ERROR--Disk is full.", "", "press any key to terminate program..."}));

    // The disk is reported full on the row that met it: the progress line
    // counts only the rows whose records are all in the file, and the
    // completion line never shows.
    const std::string& written = g.file();
    const auto lineEnds = static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n'));
    const std::size_t rowsInFile = lineEnds < 2 ? 0 : (lineEnds - 2) / static_cast<std::size_t>(c.columns);
    const auto progress = std::find_if(screen.begin(), screen.end(), [](const std::string& row) {
      return row.starts_with("Row ") || row.starts_with("Gridding operation complete");
    });
    const std::string expected = rowsInFile == 0 ? "" : "Row " + std::to_string(rowsInFile) + "  of " +
                                                            std::to_string(c.columns) + " done--time now is 09:05:07";
    EXPECT_EQ(progress == screen.end() ? "" : *progress, expected) << c.columns;
  }
}

TEST(GriddingFailure, OverflowInTheTrendSurfaceEndsTheRunAndLeavesTheHeaderClosedWithItsMark) {
  GriddingSession g;
  g.givenPoints({{0, 0, 1}, {1e5f, 1e5f, 2}});
  // Algorithm 3 of order 8 with every coefficient 1: Y^8 of the first node
  // is 1E+40.
  std::string keys = "\r\r\r\r3\r8\r";
  for (int i = 0; i < 45; ++i) keys += "1\r";
  EXPECT_FALSE(g.runGriddingWith(keys + " "));
  EXPECT_TRUE(showsRows(screenRows(g.session.console), {"ERROR 6 non-recoverable--called from line 4452", "",
                                                        "press any key to terminate program..."}));
  EXPECT_EQ(recordsOf(g.file()).size(), 2u);
  EXPECT_EQ(g.fileSystem.openCount(), 0);
}

TEST(GriddingFailure, AScaleThatIsNotANumberEndsTheRunBeforeAnyFile) {
  GriddingSession g;
  g.givenPoints(kExampleCorners);
  EXPECT_FALSE(g.runGriddingWith("\r\rabc\r "));
  EXPECT_TRUE(showsRows(screenRows(g.session.console),
                        {answered("Enter map scale in units/inch < 16.66667 >", 60, "= abc"), "",
                         "ERROR 11 non-recoverable--called from line 4106", "", "press any key to terminate program..."}));
  EXPECT_TRUE(g.fileSystem.files.empty());
}

TEST(GriddingRun, FromASampleFileToAGridSaveFileThatReadsBackThenTheContourQuestion) {
  TestSession t;
  std::ifstream in(std::string(KARTOVAN_SOURCE_DIR) + "/examples/topo_davis_52.xyz", std::ios::binary);
  std::ostringstream sample;
  sample << in.rdbuf();
  ASSERT_FALSE(sample.str().empty());
  t.fileSystem.files["PTS.DAT"] = sample.str();
  // Title screen, file identification, data input with its defaults,
  // gridding with every default, then no contour map.
  t.terminal.type("xn\rA.GRD\rPTS.DAT\rDavis topography\r\r\rx\r\r\r\r\r\r \r");
  const RunResult result = runMainSequence(t.session);
  EXPECT_EQ(result.end, RunEnd::kNormal);
  EXPECT_EQ(t.terminal.keysLeft(), 0u);
  EXPECT_EQ(t.fileSystem.openCount(), 0);
  EXPECT_TRUE(showsRows(screenRows(t.session.console),
                        {"Gridding operation complete--time now is 09:05:07", "", kEquals, "",
                         answered("Do you want to make a contour map <N>", 60, "?")}));

  MemorySource source(t.fileSystem.files["A.GRD"]);
  FieldReader reader(source);
  const GridSaveTitleAndHeader read = readGridSaveHeader(reader);
  EXPECT_EQ(read.title, "Davis topography");
  EXPECT_EQ(read.header.xMinimum, 0.2f);
  EXPECT_EQ(read.header.zMaximum, 960.0f);
  EXPECT_EQ(read.header.columns, 60);
  EXPECT_GT(read.header.rows, 1);
  int records = 0;
  NodeRecordReader nodes(reader);
  for (; !reader.atEnd(); ++records) {
    const NodeRecord node = nodes.read();
    EXPECT_GE(node.count, 1);  // the default radius reaches a point from every node
  }
  EXPECT_EQ(records, read.header.rows * 60);
}

}  // namespace
}  // namespace kartovan
