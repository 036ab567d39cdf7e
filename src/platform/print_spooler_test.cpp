/*
 * Checks how the spooler's two command-line clients are driven, and how their output, exit status
 * and silence turn into a yes or no or into an error code. The report parser is tested on plain
 * strings; the other tests run real child processes, mostly small scripts in a scratch directory.
 * The status client never raises an error, since any trouble only means there is no destination,
 * while the submit client's troubles are told apart by code.
 */
#include "platform/print_spooler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "fields/program_error.h"
#include "support/error_code_of.h"
#include "support/scratch_directory.h"
#include "support/stand_in_spooler.h"

namespace kartovan {
namespace {

TEST(PrintSpoolerTest, ReportNamesADefaultDestinationOnlyWithOneName) {
  const struct {
    const char* report;
    bool names;
  } cases[] = {
      {"system default destination: epson\n", true},
      {"system default destination: epson-mx/draft", true},
      {"Standardziel des Systems: epson  \r\n", true},
      {"no system default destination\n", false},
      {"keine systemvoreingestellten Ziele\n", false},
      {"system default destination: \n", false},
      {"lpstat: No destinations added.\n", false},
      {"\nsystem default destination: epson\n", false},
      {"", false},
  };
  // The client's message "lpstat: No destinations added." also has a colon and a blank, but "No
  // destinations added." contains blanks and so is no name.
  for (const auto& c : cases) EXPECT_EQ(namesADefaultDestination(c.report), c.names) << c.report;
}

TEST(PrintSpoolerTest, DefaultDestinationNeedsARunningClientThatNamesOne) {
  ScratchDirectory named;
  EXPECT_TRUE(StandInSpooler(named).spooler().hasDefaultDestination());
  ScratchDirectory none;
  EXPECT_FALSE(StandInSpooler(none, "no system default destination").spooler().hasDefaultDestination());
  // This report does name a destination, so the text alone would give true; the client must also
  // succeed.
  ScratchDirectory failing;
  EXPECT_FALSE(StandInSpooler(failing, "system default destination: epson", 1).spooler().hasDefaultDestination());
  ScratchDirectory empty;
  EXPECT_FALSE(PrintSpooler(empty / "lpstat", empty / "lp").hasDefaultDestination());
}

TEST(PrintSpoolerTest, AJobArrivesByteForByteAsARawJob) {
  ScratchDirectory dir;
  const StandInSpooler standIn(dir);
  // 300 rounds of 256 values make 76,800 bytes, more than a Linux pipe holds by default (65,536),
  // so the job cannot pass in one piece. It also contains NUL, CR and LF, which text handling
  // would change.
  std::string job;
  for (int round = 0; round < 300; ++round) {
    for (int byte = 0; byte < 256; ++byte) job += static_cast<char>(byte);
  }
  standIn.spooler().submitRawJob(job);
  ASSERT_EQ(standIn.jobCount(), 1);
  EXPECT_EQ(standIn.job(1), job);
  EXPECT_EQ(standIn.arguments(), "-s -o raw\n");
}

TEST(PrintSpoolerTest, ClientFailuresBecomeThePrintersErrorCodes) {
  ScratchDirectory dir;
  const StandInSpooler standIn(dir);
  // Only the first job is refused, so the second call, which expects 0 for no error, shows that a
  // refusal leaves nothing behind.
  standIn.refuseNextJobs(1);
  EXPECT_EQ(codeOf([&] { standIn.spooler().submitRawJob("map\r\n"); }), 25);
  EXPECT_EQ(codeOf([&] { standIn.spooler().submitRawJob("map\r\n"); }), 0);
  EXPECT_EQ(codeOf([&] { PrintSpooler(dir / "lpstat", dir / "no-lp").submitRawJob("map\r\n"); }), 68);

  // A client that refuses before reading its input is a refusal too, not a
  // broken pipe.
  ScratchDirectory early;
  early.write("lp", "#!/bin/sh\nexit 2\n");
  ::chmod((early / "lp").c_str(), 0755);
  // 4 MiB cannot fit in the pipe, so the client exits while most of the job is still unwritten.
  EXPECT_EQ(codeOf([&] { PrintSpooler(early / "lpstat", early / "lp").submitRawJob(std::string(4 << 20, 'x')); }), 25);
}

// A client that hangs (a scheduler that does not answer) is stopped at the
// time limit: the status client names no destination, the submit client is
// a printer that is not ready, whether it hangs before reading its job or
// after.
TEST(PrintSpoolerTest, ClientsThatHangAreStoppedAtTheTimeLimit) {
  using namespace std::chrono_literals;
  ScratchDirectory dir;
  // With exec, sleep takes over the shell's process, so stopping the client stops the sleep as
  // well.
  dir.write("lpstat", "#!/bin/sh\nexec sleep 30\n");
  dir.write("lp", "#!/bin/sh\nexec sleep 30\n");
  dir.write("lp-reads", "#!/bin/sh\ncat > /dev/null\nexec sleep 30\n");
  for (const char* name : {"lpstat", "lp", "lp-reads"}) ::chmod((dir / name).c_str(), 0755);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(PrintSpooler(dir / "lpstat", dir / "lp", 300ms).hasDefaultDestination());
  // This client never reads, so the large job blocks in the writing; the short job below is read
  // to its end and the wait is for the exit.
  EXPECT_EQ(codeOf([&] { PrintSpooler(dir / "lpstat", dir / "lp", 300ms).submitRawJob(std::string(4 << 20, 'x')); }), 24);
  EXPECT_EQ(codeOf([&] { PrintSpooler(dir / "lpstat", dir / "lp-reads", 300ms).submitRawJob("map\r\n"); }), 24);
  // Three runs of 300 ms take about one second; a single client left to finish would take 30.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace
}  // namespace kartovan
