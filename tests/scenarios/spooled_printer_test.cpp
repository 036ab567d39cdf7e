// "LPT1:" without a printer device, through a print spooler: a whole run that
// prints a map gives the spooler exactly the bytes a printer device gets,
// the map as one job and the reset after it as another, and a job the
// spooler refuses is reported as a printer that is not ready and submitted
// again after a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/main_sequence.h"
#include "platform/printer_device.h"
#include "support/stand_in_spooler.h"
#include "support/test_session.h"

namespace kartovan {
namespace {

using namespace std::chrono_literals;

// Condensed characters and 12 lines per inch: every set-up statement is sent.
const std::string kGridSave =
    "\"Spooled map\"\r\n0,100,0,50,0,20,16.66667,0,0,0,0,0,0,2,0,3,1,2,55.9017,0,17.16,12\r\n"
    "1,3\r\n7,2\r\n15,1\r\n1E+32,0\r\n19,4\r\n3,2\r\n\x1A";
const std::string kKeys = " y\rG.GRD\rlpt1:\r\r ";

struct SpooledRun {
  ScratchDirectory spool;
  ScratchDirectory noDevice;
  StandInSpooler standIn{spool};
  ScriptedTerminal terminal;
  FakeFileSystem fileSystem;
  LinuxPrinterPort printer{{noDevice / "lp0"}, 100ms, standIn.spooler()};
  FakeClock clock;
  Session session{Devices{terminal, fileSystem, printer, clock}};
  RunResult result;

  explicit SpooledRun(int refusals = 0, const std::string& extraKeys = "") {
    fileSystem.files["G.GRD"] = kGridSave;
    standIn.refuseNextJobs(refusals);
    terminal.type(kKeys + extraKeys);
    result = runMainSequence(session);
  }
};

std::string deviceBytes() {
  TestSession device;
  device.fileSystem.files["G.GRD"] = kGridSave;
  device.terminal.type(kKeys);
  EXPECT_EQ(runMainSequence(device.session).end, RunEnd::kNormal);
  return device.printer.bytes;
}

TEST(SpooledPrinter, TheSpoolerGetsExactlyTheDevicesBytes) {
  const std::string expected = deviceBytes();
  ASSERT_GT(expected.size(), 100u);
  const SpooledRun run;
  EXPECT_EQ(run.result.end, RunEnd::kNormal);
  ASSERT_EQ(run.standIn.jobCount(), 2);
  EXPECT_EQ(run.standIn.job(1) + run.standIn.job(2), expected);
  EXPECT_EQ(run.standIn.job(2), "\x1B@\r\n");
  EXPECT_EQ(run.terminal.keysLeft(), 0u);
}

TEST(SpooledPrinter, ARefusedJobIsNotReadyAndGoesAgainWholeAfterAKey) {
  const std::string expected = deviceBytes();
  const SpooledRun run(1, " ");
  EXPECT_EQ(run.result.end, RunEnd::kNormal);
  EXPECT_EQ(run.terminal.keysLeft(), 0u);
  ASSERT_EQ(run.standIn.jobCount(), 3);
  EXPECT_EQ(run.standIn.job(1), run.standIn.job(2));  // the refused job, then the same again
  EXPECT_EQ(run.standIn.job(2) + run.standIn.job(3), expected);
  const auto& screens = run.terminal.screensAtKeyReads;
  const bool reported = std::any_of(screens.begin(), screens.end(), [](const ScreenRows& rows) {
    return std::find(rows.begin(), rows.end(), "ERROR--Line Printer is not ready.") != rows.end() &&
           std::find(rows.begin(), rows.end(), "press any key when ready to continue...") != rows.end();
  });
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace kartovan
