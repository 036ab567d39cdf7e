/*
 * Checks the path from finding a printer to closing it: status bits and errno values become error
 * codes, the port picks a device or the spooler, and the opened sink carries the bytes. Plain
 * files and FIFOs stand for the device; they have no printer status, so in those tests the errno
 * alone decides the code. With the spooler, errors of the submit client appear at the close and
 * not at the write, so the tests look for them there.
 */
#include "platform/printer_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "fields/program_error.h"
#include "platform/file_descriptor.h"
#include "support/error_code_of.h"
#include "support/scratch_directory.h"
#include "support/stand_in_spooler.h"

namespace kartovan {
namespace {

using namespace std::chrono_literals;

// The error line is active low, so LP_PERRORP set means no fault. Busy and acknowledge are not
// looked at, which is why the second case below is ready without them.
constexpr int kReady = LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP;

TEST(PrinterStatusTest, StatusLinesGiveTheRecoveryCodes) {
  const struct {
    int status;
    int code;
  } cases[] = {
      {kReady, 0},
      {LP_PSELECD | LP_PERRORP, 0},
      {kReady | LP_POUTPA, 27},
      {LP_POUTPA, 27},  // paper out wins over not selected and fault
      {LP_PSELECD | LP_POUTPA, 27},
      {kReady & ~LP_PSELECD, 24},
      {0, 24},  // off-line wins over the fault line
      {kReady & ~LP_PERRORP, 25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printerStatusToErrorCode(c.status), c.code) << std::hex << c.status;
  }
}

TEST(PrinterStatusTest, WriteFailureTakesTheStatusWhenItNamesAProblem) {
  EXPECT_EQ(printerWriteFailureCode(ETIMEDOUT, kReady | LP_POUTPA), 27);
  EXPECT_EQ(printerWriteFailureCode(EIO, kReady & ~LP_PERRORP), 25);
  // Status 0 has the select bit clear, so it gives 24 and hides ENODEV, which gives 68 when there
  // is no status.
  EXPECT_EQ(printerWriteFailureCode(ENODEV, 0), 24);
  // A ready status or none at all: the errno decides.
  EXPECT_EQ(printerWriteFailureCode(ETIMEDOUT, kReady), 24);
  EXPECT_EQ(printerWriteFailureCode(EIO, std::nullopt), 24);
  EXPECT_EQ(printerWriteFailureCode(ENOSPC, std::nullopt), 27);
  EXPECT_EQ(printerWriteFailureCode(ENODEV, std::nullopt), 68);
  EXPECT_EQ(printerWriteFailureCode(ENXIO, kReady), 68);
}

class PrinterPortTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so no device file is left over from
  // another one.
  ScratchDirectory dir;
};

TEST_F(PrinterPortTest, TakesTheFirstCandidateThatExists) {
  const std::string usb = dir / "usb-lp0";
  const std::string parallel = dir.write("lp0", "");
  EXPECT_EQ(firstExistingPath({usb, parallel}), parallel);
  // The path is looked up on each call, so a device that appears later wins if it stands earlier
  // in the list.
  dir.write("usb-lp0", "");
  EXPECT_EQ(firstExistingPath({usb, parallel}), usb);
  EXPECT_EQ(firstExistingPath({dir / "none", dir / "neither"}), std::nullopt);
  EXPECT_EQ(firstExistingPath({}), std::nullopt);
}

TEST_F(PrinterPortTest, NoPrinterDeviceIsDeviceUnavailable) {
  LinuxPrinterPort port({dir / "usb-lp0", dir / "lp0"});
  EXPECT_EQ(codeOf([&] { port.open(); }), 68);
  // A directory passes the existence check and is chosen, but it cannot be opened for writing; the
  // failure comes from the open and not from the search.
  std::filesystem::create_directory(dir / "lp0");
  EXPECT_EQ(codeOf([&] { port.open(); }), 68);
}

TEST_F(PrinterPortTest, WritesReachTheDeviceAndASecondOpenAppends) {
  const std::string device = dir.write("lp0", "");
  LinuxPrinterPort port({dir / "usb-lp0", device});
  auto printer = port.open();
  const std::string map(200 * 1024, '*');
  printer->write("\x1b@\r\n");
  printer->write(map);
  printer->close();
  // The reset after the map goes through a fresh open.
  auto reset = port.open();
  // Without O_APPEND this second opening would start at offset 0 and overwrite the first four
  // bytes of the map.
  reset->write("\x1b@\r\n");
  reset->close();
  EXPECT_EQ(ScratchDirectory::contentOf(device), "\x1b@\r\n" + map + "\x1b@\r\n");
  // A closed sink has no descriptor, so the write is refused as 52 before any system call.
  EXPECT_EQ(codeOf([&] { reset->write("x"); }), 52);
}

TEST_F(PrinterPortTest, DeviceWithNobodyListeningIsUnavailable) {
  const std::string device = dir / "lp0";
  // Opening a FIFO for writing without blocking fails with ENXIO while it has no reader; a
  // blocking open would hang here.
  ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
  LinuxPrinterPort port({device});
  EXPECT_EQ(codeOf([&] { port.open(); }), 68);
}

TEST_F(PrinterPortTest, StalledPrinterIsNotReadyAndARetryAfterItRecoversSucceeds) {
  // A pipe nobody reads stands for a printer that stops taking bytes.
  const std::string device = dir / "lp0";
  ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
  // The reader must be open before the port, or the port's open would fail. Being non-blocking, it
  // does not wait for a writer itself.
  FileDescriptor reader(::open(device.c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_TRUE(reader.isOpen());
  LinuxPrinterPort port({device}, 100ms);
  auto printer = port.open();

  // 1 MiB is more than the pipe holds by default, so the first part is taken and then the write
  // gets EAGAIN and waits. The 100 ms count from the last bytes taken, so the whole call lasts at
  // least that long.
  const std::string line(1024 * 1024, '#');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(codeOf([&] { printer->write(line); }), 24);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);

  // The printer takes its bytes again: drain the pipe, then retry a line.
  char sink[65536];
  // The writer is still open, so an empty pipe ends this loop with an error from read, not with
  // end of file.
  while (::read(reader.get(), sink, sizeof sink) > 0) {
  }
  EXPECT_NO_THROW(printer->write("retried\r\n"));
  std::string received;
  ssize_t got = 0;
  while ((got = ::read(reader.get(), sink, sizeof sink)) > 0) received.append(sink, static_cast<std::size_t>(got));
  // Nothing of the failed line follows, as the sink keeps no unwritten bytes; the caller decides
  // what to send again.
  EXPECT_EQ(received, "retried\r\n");
  printer->close();
}

TEST_F(PrinterPortTest, WithoutADeviceEachOpeningIsOneSpooledJob) {
  ScratchDirectory spool;
  const StandInSpooler standIn(spool);
  // The spooled sink refers to the port's own spooler, so the port must outlive every sink it
  // opens.
  LinuxPrinterPort port({dir / "usb-lp0", dir / "lp0"}, 100ms, standIn.spooler());
  auto printer = port.open();
  printer->write("\x1b@\r\n");
  // The length is given because the data ends in a NUL, which a plain literal would drop. The job
  // below is 4 + 11 = 15 bytes.
  printer->write(std::string("\x1b\x33\x1b\r\n\x0f\r\n\x1bS\0", 11));
  EXPECT_EQ(standIn.jobCount(), 0);  // nothing is submitted before the close
  printer->close();
  auto reset = port.open();
  reset->write("\x1b@\r\n");
  reset->close();
  ASSERT_EQ(standIn.jobCount(), 2);
  EXPECT_EQ(standIn.job(1), std::string("\x1b@\r\n\x1b\x33\x1b\r\n\x0f\r\n\x1bS\0", 15));
  EXPECT_EQ(standIn.job(2), "\x1b@\r\n");
  EXPECT_EQ(codeOf([&] { reset->write("x"); }), 52);

  // A device that exists is used before the spooler.
  const std::string device = dir.write("lp0", "");
  // The same port finds the device now, since each opening searches the candidates again before it
  // asks the spooler.
  auto direct = port.open();
  direct->write("direct\r\n");
  direct->close();
  EXPECT_EQ(ScratchDirectory::contentOf(device), "direct\r\n");
  EXPECT_EQ(standIn.jobCount(), 2);
}

TEST_F(PrinterPortTest, ARefusedJobIsSubmittedWholeAgainWhenTheCloseIsRetried) {
  ScratchDirectory spool;
  const StandInSpooler standIn(spool);
  LinuxPrinterPort port({dir / "lp0"}, 100ms, standIn.spooler());
  auto printer = port.open();
  printer->write("line one\r\n");
  printer->write("line two\r\n");
  standIn.refuseNextJobs(2);
  EXPECT_EQ(codeOf([&] { printer->close(); }), 25);
  EXPECT_EQ(codeOf([&] { printer->close(); }), 25);
  EXPECT_EQ(codeOf([&] { printer->close(); }), 0);
  ASSERT_EQ(standIn.jobCount(), 3);
  EXPECT_EQ(standIn.job(3), "line one\r\nline two\r\n");
  // After a success, closing again returns at once and prints nothing twice.
  EXPECT_EQ(codeOf([&] { printer->close(); }), 0);
  EXPECT_EQ(standIn.jobCount(), 3);
}

TEST_F(PrinterPortTest, WithoutADeviceOrADefaultDestinationTheDeviceIsUnavailable) {
  ScratchDirectory none;
  LinuxPrinterPort noDefault({dir / "lp0"}, 100ms, StandInSpooler(none, "no system default destination").spooler());
  EXPECT_EQ(codeOf([&] { noDefault.open(); }), 68);
  LinuxPrinterPort noClients({dir / "lp0"}, 100ms, PrintSpooler(dir / "lpstat", dir / "lp"));
  EXPECT_EQ(codeOf([&] { noClients.open(); }), 68);
  // The status client is there, the submit client is not: the job cannot start.
  ScratchDirectory half;
  const StandInSpooler standIn(half);
  LinuxPrinterPort noSubmit({dir / "lp0"}, 100ms, PrintSpooler(half / "lpstat", half / "missing-lp"));
  auto printer = noSubmit.open();
  printer->write("map\r\n");
  EXPECT_EQ(codeOf([&] { printer->close(); }), 68);
}

}  // namespace
}  // namespace kartovan
