// The printer rows of the fault matrix, through the fake printer: a whole
// run that names an existing grid-save file and prints its map on "LPT1:"
// while the printer is not ready, at fault or out of paper, at the set-up,
// in the map, in the legend and at the reset. Each failure is reported, the
// statement is printed again after a key, and the printer ends up with
// exactly the bytes of a run without faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "app/main_sequence.h"
#include "support/test_session.h"

namespace kartovan {
namespace {

// Two rows of three nodes, condensed characters and 12 lines per inch, so
// the set-up sends every one of its statements.
const std::string kGridSave =
    "\"Printer map\"\r\n0,100,0,50,0,20,16.66667,0,0,0,0,0,0,2,0,3,1,2,55.9017,0,17.16,12\r\n"
    "1,3\r\n7,2\r\n15,1\r\n1E+32,0\r\n19,4\r\n3,2\r\n\x1A";
const std::string kKeys = " y\rG.GRD\rlpt1:\r\r ";

struct Transcript : ConsoleObserver {
  void rowFinished(const std::string& text) override { rows.push_back(text); }
  void screenCleared() override {}
  std::vector<std::string> rows;
};

struct PrinterRun {
  TestSession t;
  Transcript transcript;
  RunResult result;

  PrinterRun(std::deque<int> writeErrors, const std::string& extraKeys, int openError = 0) {
    t.fileSystem.files["G.GRD"] = kGridSave;
    t.printer.writeErrors = std::move(writeErrors);
    t.printer.openError = openError;
    t.terminal.type(kKeys + extraKeys);
    t.session.console.setObserver(&transcript);
    result = runMainSequence(t.session);
    t.session.console.flushObserver();
    t.session.console.setObserver(nullptr);
  }

  // The rows from the key that starts the map to the end of the run.
  std::vector<std::string> rowsOfTheMap() const {
    const auto start = std::find(transcript.rows.begin(), transcript.rows.end(), "press any key to begin printing map...");
    return start == transcript.rows.end() ? std::vector<std::string>{}
                                          : std::vector<std::string>(start + 1, transcript.rows.end());
  }
};

const std::string kNotReady = "ERROR--Line Printer is not ready.";
const std::string kOutOfPaper = "ERROR--Line Printer is out of paper";
const std::string kRetry = "press any key when ready to continue...";

// The writes of a run without faults: the set-up, every map and legend
// line, and the reset.
std::size_t writesOfACleanRun() {
  PrinterRun run(std::deque<int>(1000, 0), "");
  return 1000 - run.t.printer.writeErrors.size();
}

TEST(FaultMatrixPrinter, EveryFailureIsReportedRetriedAndPrintedOnce) {
  const PrinterRun clean({}, "");
  ASSERT_EQ(clean.result.end, RunEnd::kNormal);
  const std::vector<std::string> cleanRows = clean.rowsOfTheMap();
  ASSERT_EQ(cleanRows.front(), "Plotting panel 1 of 1");
  ASSERT_EQ(cleanRows.end()[-2], "Map finished.");
  const std::size_t writes = writesOfACleanRun();
  ASSERT_GT(writes, 30u);

  struct Case {
    const char* where;
    std::deque<int> errors;
  };
  const auto failingAt = [](std::size_t write, std::vector<int> codes) {
    std::deque<int> errors(write - 1, 0);
    errors.insert(errors.end(), codes.begin(), codes.end());
    return errors;
  };
  const Case cases[] = {
      {"not ready at the first set-up statement", failingAt(1, {24})},
      {"at fault at the condensed-characters statement", failingAt(3, {25})},
      {"out of paper at the superscript statement, which has no line end", failingAt(4, {27})},
      {"not ready at the panel heading", failingAt(5, {24})},
      {"at fault, then out of paper, at a map row", failingAt(8, {25, 27})},
      {"not ready three times in the legend", failingAt(20, {24, 24, 24})},
      {"out of paper at the legend's last line", failingAt(writes - 1, {27})},
      {"not ready at the reset after the map", failingAt(writes, {24})},
  };
  for (const Case& c : cases) {
    const std::size_t failures =
        static_cast<std::size_t>(std::count_if(c.errors.begin(), c.errors.end(), [](int code) { return code != 0; }));
    const PrinterRun run(c.errors, std::string(failures, ' '));
    EXPECT_EQ(run.result.end, RunEnd::kNormal) << c.where;
    EXPECT_EQ(run.t.printer.bytes, clean.t.printer.bytes) << c.where;
    EXPECT_EQ(run.t.terminal.keysLeft(), 0u) << c.where;

    // The clean run's rows, with each report and its retry line where the
    // failure struck.
    std::vector<std::string> rows = run.rowsOfTheMap();
    std::vector<std::string> reports;
    std::vector<std::string> others;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] == kNotReady || rows[i] == kOutOfPaper) {
        reports.push_back(rows[i]);
        EXPECT_TRUE(i + 1 < rows.size() && rows[i + 1] == kRetry) << c.where;
        ++i;
      } else {
        others.push_back(rows[i]);
      }
    }
    std::vector<std::string> expectedReports;
    for (int code : c.errors) {
      if (code == 24 || code == 25) expectedReports.push_back(kNotReady);
      if (code == 27) expectedReports.push_back(kOutOfPaper);
    }
    EXPECT_EQ(reports, expectedReports) << c.where;
    EXPECT_EQ(others, cleanRows) << c.where;
  }
}

TEST(FaultMatrixPrinter, NoPrinterEndsTheRunAfterAKey) {
  const PrinterRun run({}, " ", 68);
  EXPECT_EQ(run.result.end, RunEnd::kError);
  EXPECT_EQ(run.rowsOfTheMap(), (std::vector<std::string>{"ERROR--Device specified is unavialable.",
                                                          "press any key to terminate program..."}));
  EXPECT_EQ(run.t.printer.bytes, "");
  EXPECT_EQ(run.t.fileSystem.openCount(), 0);
  EXPECT_EQ(run.t.fileSystem.files.at("G.GRD"), kGridSave);
}

}  // namespace
}  // namespace kartovan
