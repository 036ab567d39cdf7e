// The Data Input Sequence and its data scan summary, through the scripted
// terminal: the rows of the screen, the counts, the 1000-point limit, the
// empty-file end and the errors of a control point file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/main_sequence.h"
#include "dialogue/run_control.h"
#include "points/data_input.h"
#include "projection/utm.h"
#include "support/test_session.h"
#include "support/screen_text.h"

namespace kartovan {
namespace {

// Feeds control point files held in a fake file system through the data input dialogue, and checks
// the screen, the point counts, the extents and the closing of the file. Tests that call the data
// input directly place the file name in the state first; those that run the main sequence type it
// among the earlier answers. Each keystroke script must match the order of the questions: map
// title, area limits, conversion offer, then a key for the summary. Text that has left the final
// screen is looked up in the snapshots the terminal keeps at each key read.
constexpr const char* kPointFile = "PTS.DAT";

// A full 80-column rule, as drawn above and below the scan results.
const std::string kDashes(80, '-');

// "1 1 10\r\n" ... for the points 1..count.
std::string numberedPoints(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(10 * i) + "\r\n";
  }
  return bytes;
}

// Reads in binary so that the line ends reach the parser unchanged. A file that cannot be opened
// gives an empty string here, so the failure appears later as an empty control point file. The
// build must define KARTOVAN_SOURCE_DIR.
std::string exampleFile(const std::string& name) {
  std::ifstream in(std::string(KARTOVAN_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Supplies a fresh session for each test, with helpers to install a file and to search the screen
// by text instead of by fixed row number.
class DataInputScenario : public ::testing::Test {
 protected:
  // Sets the file name in the state directly, so a test can start at the data input without going
  // through the file questions.
  void givenFile(const std::string& bytes) {
    t.fileSystem.files[kPointFile] = bytes;
    t.session.state.controlPointFilespec = kPointFile;
  }

  ScreenRows screen() const { return screenRows(t.session.console); }

  // The rows from the one that starts with `first` to row 25.
  ScreenRows rowsFrom(const std::string& first) const {
    const ScreenRows rows = screen();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Searching backwards from position 0 can only match at the start of the row, which makes
      // this a prefix test.
      if (rows[i].rfind(first, 0) == 0) return ScreenRows(rows.begin() + static_cast<long>(i), rows.end());
    }
    // Records a failure without stopping the test, and the caller receives an empty list.
    ADD_FAILURE() << "no row starts with «" << first << "»";
    return {};
  }

  // Whether a row read `text` at any key read of the run.
  bool wasShown(const std::string& text) const {
    // Looks through earlier screens because a message may have been cleared or scrolled away by
    // the end of the run. The whole row must match, not just a part of it.
    for (const ScreenRows& rows : t.terminal.screensAtKeyReads) {
      for (const std::string& row : rows) {
        if (row == text) return true;
      }
    }
    return false;
  }

  TestSession t;
};

TEST_F(DataInputScenario, TheWholeScreenOfARunWithoutLimits) {
  givenFile("10 1 100\r\n20.5 3 50\r\n");
  // In order: the title, an empty answer that declines the limits, an empty answer that declines
  // the conversion, and the key for the summary.
  t.terminal.type("Test map\r\r\rx");
  runDataInput(t.session);

  // The dialogue and the summary together fill exactly 25 rows, so an extra line anywhere would
  // scroll the heading away. The z-values arrive as 100 then 50, which shows that the minimum and
  // maximum do not depend on file order.
  const ScreenRows expected = {
      "Data Input Sequence" + std::string(61, '='),
      "",
      "Enter the title of this map",
      "Test map",
      "",
      answered("Do you want to enter Area of Interest Limits <N>", 60, "?"),
      "",
      answered("Total number of control points read", 60, "= 2"),
      answered("Total number of control points accepted", 60, "= 2"),
      "",
      answered("Do you want to use the Map Coordinate Conversion Sequence <N> ", 70, "?"),
      "",
      kDashes,
      "",
      "Results from Control Point Data Scan",
      "",
      answered("Total number of control points scanned", 60, "= 2"),
      "",
      rowOf({{1, "X-minimum =  10"}, {29, "X-maximum =  20.5"}, {57, "X-range =  10.5"}}),
      rowOf({{1, "Y-minimum =  1"}, {29, "Y-maximum =  3"}, {57, "Y-range =  2"}}),
      rowOf({{1, "Z-minimum =  50"}, {29, "Z-maximum =  100"}, {57, "Z-range =  50"}}),
      "",
      kDashes,
      "",
      "press any key to continue...",
  };
  EXPECT_EQ(screen(), expected);
  EXPECT_EQ(t.terminal.keysLeft(), 0u);  // the summary took the last key
  EXPECT_EQ(t.session.state.mapTitle, "Test map");
  EXPECT_EQ(t.session.state.projectionOption, 0);
  EXPECT_EQ(t.fileSystem.openCount(), 0);
  EXPECT_EQ(t.session.files.controlPointFile, nullptr);
  EXPECT_TRUE(t.terminal.tones.empty());
}

TEST_F(DataInputScenario, LimitPromptsAndASummaryOfNoAcceptedPoint) {
  // A minimum X above the maximum X rejects every point.
  givenFile("1 0 5\r\n2 0 6\r\n3 0 7\r\n");
  // An empty title, y for the limits, then 10, empty, 5 and empty for minimum X, minimum Y,
  // maximum X and maximum Y; n declines the conversion and x ends the summary. No X can be at
  // least 10 and at most 5.
  t.terminal.type("\ry\r10\r\r5\r\rn\rx");
  runDataInput(t.session);

  // With nothing accepted, the extremes keep their starting values: the minimum at 1E+32 and the
  // maximum at -1E+32. The range is maximum minus minimum, hence -2E+32. The read count still
  // reaches 3, because rejected points are counted as read.
  EXPECT_EQ(rowsFrom("Do you want to enter Area"),
            (ScreenRows{
                answered("Do you want to enter Area of Interest Limits <N>", 60, "? y"),
                answered("Minimum acceptable X-value (latitude) <0.0>", 60, "= 10"),
                answered("Minimum acceptable Y-value (longitude) <0.0>", 60, "="),
                answered("Maximum acceptable X-value (latitude) <0.0>", 60, "= 5"),
                answered("Maximum acceptable Y-vlaue (longitude) <0.0>", 60, "="),
                "",
                answered("Total number of control points read", 60, "= 3"),
                answered("Total number of control points accepted", 60, "= 0"),
                "",
                answered("Do you want to use the Map Coordinate Conversion Sequence <N> ", 70, "? n"),
                "",
                kDashes,
                "",
                "Results from Control Point Data Scan",
                "",
                answered("Total number of control points scanned", 60, "= 0"),
                "",
                rowOf({{1, "X-minimum =  1E+32"}, {29, "X-maximum = -1E+32"}, {57, "X-range = -2E+32"}}),
                rowOf({{1, "Y-minimum =  1E+32"}, {29, "Y-maximum = -1E+32"}, {57, "Y-range = -2E+32"}}),
                rowOf({{1, "Z-minimum =  1E+32"}, {29, "Z-maximum = -1E+32"}, {57, "Z-range = -2E+32"}}),
                "",
                kDashes,
                "",
                "press any key to continue...",
            }));
  const ProgramState& state = t.session.state;
  EXPECT_EQ(state.minimumX, 10);
  EXPECT_EQ(state.minimumY, 0);  // an empty answer is 0, not the -1E+32 of no limits
  EXPECT_EQ(state.maximumX, 5);
  EXPECT_EQ(state.maximumY, 0);
}

TEST_F(DataInputScenario, LongNumbersPushTheSummaryLineOntoNewRows) {
  // Past column 25 (or 50) the tab starts a new row and the line goes on there.
  givenFile("-12345600 0 0\r\n98765430 0 0\r\n");
  t.terminal.type("\r\r\rx");
  runDataInput(t.session);
  const ScreenRows rows = rowsFrom("X-minimum");
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], "X-minimum = -1.23456E+07");
  EXPECT_EQ(rows[1], rowOf({{29, "X-maximum =  9.876543E+07"}}));
  // 98765430 minus -12345600 is 111111030, shown as 1.11111E+08. The short Y values below still
  // fit on one row.
  EXPECT_EQ(rows[2], rowOf({{57, "X-range =  1.11111E+08"}}));
  EXPECT_EQ(rows[3], rowOf({{1, "Y-minimum =  0"}, {29, "Y-maximum =  0"}, {57, "Y-range =  0"}}));
}

TEST_F(DataInputScenario, LimitsAreResetWhenNotAsked) {
  // Both coordinates lie inside the open limits of plus and minus 1E+32 but outside the stale
  // limits set below: X is under 3 and Y is over 3. The point is accepted only if the limits are
  // reset before the file is read.
  givenFile("-5E+31 9E+31 1\r\n");
  t.session.state.minimumX = 3;  // left from an earlier run of the sequence
  t.session.state.maximumY = 3;
  t.terminal.type("\r\r\rx");
  runDataInput(t.session);
  EXPECT_EQ(t.session.state.acceptedCount, 1);
  EXPECT_EQ(t.session.state.minimumX, -1e32f);
  EXPECT_EQ(t.session.state.maximumY, 1e32f);
}

TEST_F(DataInputScenario, TheThousandPointLimitIsToldOnlyWhenDataIsLeft) {
  struct Case {
    int points;
    bool told;
  };
  for (const Case c : {Case{1000, false}, Case{1001, true}}) {
    // Each case needs its own session, since the state, screen and tones of the first would
    // otherwise carry over into the second.
    TestSession run;
    // The extra blank line checks that only real data counts as left over: after 1000 points it
    // must not trigger the message, while point 1001 must.
    run.fileSystem.files[kPointFile] = numberedPoints(c.points) + "\r\n";
    run.session.state.controlPointFilespec = kPointFile;
    run.terminal.type("\r\r\rx");
    runDataInput(run.session);

    // Rows from the limits question on: the message stands right below it.
    ScreenRows rows = screenRows(run.session.console);
    while (!rows.empty() && rows.front().rfind("Do you want to enter Area", 0) != 0) rows.erase(rows.begin());
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[1], c.told ? "Control points number more than 1000--only first 1000 used" : "");
    // The message and the blank row after it push the totals down, so the read count moves from
    // index 2 to index 3. It says 1000 in both cases, as the point beyond the limit is not
    // counted.
    EXPECT_EQ(rows[c.told ? 3 : 2], answered("Total number of control points read", 60, "= 1000"));
    EXPECT_EQ(run.session.state.acceptedCount, 1000);
    const std::vector<ScriptedTerminal::Tone> tones =
        c.told ? std::vector<ScriptedTerminal::Tone>{{130, 4.5}} : std::vector<ScriptedTerminal::Tone>{};
    EXPECT_EQ(run.terminal.tones, tones);
  }
}

TEST_F(DataInputScenario, AnEmptyFileEndsTheRunWithoutAKeyWait) {
  // Three forms of an empty file: no bytes at all, only the DOS end-of-file character, and only
  // blank lines.
  for (const std::string bytes : {"", "\x1A", "\r\n\r\n"}) {
    TestSession run;
    run.fileSystem.files[kPointFile] = bytes;
    // The title screen's key, the file identification answers, the map title
    // and the limits question: nothing is left for a key wait.
    run.terminal.type("x\rn\rA.GRD\rPTS.DAT\rEmpty\r\r");
    // Goes through the main sequence because that turns the end of the run into a result that can
    // be checked, where a direct call would have to deal with the request to end.
    const RunResult result = runMainSequence(run.session);

    EXPECT_EQ(result.end, RunEnd::kError);
    EXPECT_EQ(run.terminal.keysLeft(), 0u);
    EXPECT_EQ(run.row(7), "ERROR--Input Control Point file empty");
    EXPECT_EQ(run.row(8), "");
    ASSERT_FALSE(run.terminal.tones.empty());
    EXPECT_EQ(run.terminal.tones.back(), (ScriptedTerminal::Tone{130, 4.5}));
    // The file was opened before it was found empty, so it must also be closed on this path.
    EXPECT_EQ(run.fileSystem.closedFiles, std::vector<std::string>{kPointFile});
    EXPECT_EQ(run.fileSystem.openCount(), 0);
  }
}

TEST_F(DataInputScenario, AMissingFileIsAskedForAgainAndTheScreenStartsAfresh) {
  t.fileSystem.files["GOOD.DAT"] = "1 2 3\r\n";
  // NONE.DAT does not exist in the fake file system, so the file question comes back and takes
  // GOOD.DAT; the title and the limits answer follow.
  t.terminal.type("x\rn\rA.GRD\rNONE.DAT\rGOOD.DAT\rMap\r\r");
  // Input ends at the conversion offer, after the second Data Input screen.
  runMainSequence(t.session);

  // The report is gone from the final screen, so it has to be found in the snapshots. The pointer
  // kept below refers into this list and stays valid only while no further key read adds a screen.
  const std::vector<ScreenRows>& screens = t.terminal.screensAtKeyReads;
  // The key read of the second control point filespec, after the report.
  const ScreenRows* report = nullptr;
  for (const ScreenRows& rows : screens) {
    if (rows[3] == "ERROR--Control Point file not found--please respecify") {
      report = &rows;
      break;
    }
  }
  ASSERT_NE(report, nullptr);
  EXPECT_EQ((*report)[0], "Data Input Sequence" + std::string(61, '='));
  EXPECT_EQ((*report)[2], "");
  EXPECT_EQ((*report)[4], answered("Enter filespec of Control Point file", 60, ":"));

  // After the good name the screen is drawn again from row 1, with no trace of the error.
  EXPECT_EQ(t.row(1), "Data Input Sequence" + std::string(61, '='));
  EXPECT_EQ(t.row(3), "Enter the title of this map");
  EXPECT_EQ(t.row(8), answered("Total number of control points read", 60, "= 1"));
  EXPECT_EQ(t.session.state.controlPointFilespec, "GOOD.DAT");
}

TEST_F(DataInputScenario, AFileEndingInsideAPointIsNonRecoverable) {
  t.fileSystem.files[kPointFile] = "1 2 3\r\n4 5\r\n";
  // The last x is for the termination prompt; unlike the empty file, this error waits for a key.
  t.terminal.type("x\rn\rA.GRD\rPTS.DAT\rMap\r\rx");
  const RunResult result = runMainSequence(t.session);

  EXPECT_EQ(result.end, RunEnd::kError);
  EXPECT_EQ(t.terminal.keysLeft(), 0u);
  EXPECT_EQ(t.row(7), "");
  // The second line has only two numbers, so the input ends while the third is still wanted. The
  // number at the end of the row belongs to the step that reads control points.
  EXPECT_EQ(t.row(8), "ERROR 62 non-recoverable--called from line 2073");
  EXPECT_EQ(t.row(9), "");
  EXPECT_EQ(t.row(10), "press any key to terminate program...");
  EXPECT_EQ(t.fileSystem.openCount(), 0);  // the end of the run closed the file
}

TEST_F(DataInputScenario, TabSeparatedAndTrailingBlankLinesReadCleanly) {
  // The last line holds only spaces and must be skipped like an empty one, not read as an
  // unfinished point.
  givenFile("1.5\t2.5\t10\r\n3\t4\t5\r\n\r\n   \r\n");
  t.terminal.type("\r\r\rx");
  runDataInput(t.session);
  EXPECT_EQ(t.row(8), answered("Total number of control points read", 60, "= 2"));
  EXPECT_EQ(t.session.state.xMinimum, 1.5f);
  EXPECT_EQ(t.session.state.yMaximum, 4);
  EXPECT_EQ(t.session.state.zRange, 5);
}

TEST_F(DataInputScenario, TheTopographicExampleGivesItsExtent) {
  givenFile(exampleFile("topo_davis_52.xyz"));
  t.terminal.type("Davis topography\r\r\rx");
  runDataInput(t.session);
  EXPECT_EQ(t.row(8), answered("Total number of control points read", 60, "= 52"));
  EXPECT_EQ(t.row(9), answered("Total number of control points accepted", 60, "= 52"));
  // Numbers below 1 are printed without a leading zero, and a positive number keeps a space in the
  // place of its sign.
  EXPECT_EQ(rowsFrom("X-minimum")[0], rowOf({{1, "X-minimum =  .2"}, {29, "X-maximum =  6.3"}, {57, "X-range =  6.1"}}));
  EXPECT_EQ(rowsFrom("Z-minimum")[0], rowOf({{1, "Z-minimum =  690"}, {29, "Z-maximum =  960"}, {57, "Z-range =  270"}}));
}

// The sample as a spreadsheet would export it: a byte order mark, a header,
// commas, line feeds only, and a point whose height was not measured.
TEST_F(DataInputScenario, ACsvExportWithAHeaderAndAMissingValueGivesTheSampleExtent) {
  // The x of the header is not a hexadecimal digit, so it ends the last escape. A header starting
  // with a letter from a to f would be swallowed by that escape unless the literal were split.
  std::string csv = "\xEF\xBB\xBFx,y,z\n";
  std::istringstream lines(exampleFile("topo_davis_52.xyz"));
  for (std::string line; std::getline(lines, line);) {
    // The sample was read in binary and getline removes only the line feed, so a carriage return
    // would remain at the end of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string x, y, z;
    // The fields are copied as text, so the parser sees the numbers spelled just as in the sample,
    // with no rounding from a conversion and back.
    fields >> x >> y >> z;
    csv += x + "," + y + "," + z + "\n";
  }
  csv += "3.3,3.3,NA\n";
  givenFile(csv);
  t.terminal.type("Davis topography\r\r\rx");
  runDataInput(t.session);
  EXPECT_EQ(t.row(7), answered("Header lines skipped", 60, "= 1"));  // the row left empty for other files
  // The point with the missing height is counted as read but not accepted, hence 53 against 52.
  // The header line enters neither count.
  EXPECT_EQ(t.row(8), answered("Total number of control points read", 60, "= 53"));
  EXPECT_EQ(t.row(9), answered("Total number of control points accepted", 60, "= 52"));
  EXPECT_EQ(t.row(10), "");
  EXPECT_EQ(rowsFrom("X-minimum")[0], rowOf({{1, "X-minimum =  .2"}, {29, "X-maximum =  6.3"}, {57, "X-range =  6.1"}}));
  EXPECT_EQ(rowsFrom("Z-minimum")[0], rowOf({{1, "Z-minimum =  690"}, {29, "Z-maximum =  960"}, {57, "Z-range =  270"}}));
  EXPECT_EQ(screen().back(), "press any key to continue...");
}

TEST_F(DataInputScenario, TheCitiesExampleIsProjectedAfterTheLimitMessage) {
  givenFile(exampleFile("us_cities_lat_lon_pop_1005.txt"));
  // Title, no limits, yes to the conversion, option 1, central meridian -99, and the key for the
  // summary.
  t.terminal.type("US cities\r\ry\r1\r-99\rx");
  runDataInput(t.session);
  const ProgramState& state = t.session.state;
  EXPECT_EQ(state.readCount, 1000);
  EXPECT_EQ(state.acceptedCount, 1000);
  EXPECT_EQ(state.projectionOption, 1);
  EXPECT_EQ(state.centralMeridian, -99);
  // The first line «32.45 -99.74 113888» in UTM meters, in place.
  const PlanePoint first = projectUtm(32.45f, -99.74f, -99);
  EXPECT_EQ(state.x[1], first.x);
  EXPECT_EQ(state.y[1], first.y);
  EXPECT_EQ(state.z[1], 113888);
  // The extent has to be taken after the projection; a scan made before it would leave degrees
  // here.
  EXPECT_LE(state.xMinimum, first.x);
  EXPECT_GT(state.yMinimum, 1e6f);  // the extent is in meters, not degrees
  // The summary's first rule is written over "computing projected coordinates...".
  const ScreenRows rows = rowsFrom("Enter the Central Meridian for the UTM Projection");
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], kDashes);
  EXPECT_EQ(rows[4], "Results from Control Point Data Scan");
  // The limit message appeared before the conversion, so it is sought in the screens kept at key
  // reads.
  EXPECT_TRUE(wasShown("Control points number more than 1000--only first 1000 used"));
  EXPECT_TRUE(wasShown(answered("Total number of control points scanned", 60, "= 1000")));
}

}  // namespace
}  // namespace kartovan
