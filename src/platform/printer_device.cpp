#include "platform/printer_device.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "dialogue/run_control.h"
#include "fields/program_error.h"
#include "platform/errno_codes.h"
#include "platform/file_descriptor.h"

namespace kartovan {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Both the parallel port driver and the USB printer driver answer
// LPGETSTATUS with the port's status byte; anything else (a plain file
// standing for the printer) has no status.
std::optional<int> readStatus(int fd) {
  int status = 0;
  if (::ioctl(fd, LPGETSTATUS, &status) != 0) return std::nullopt;
  return status;
}

class PrinterSink : public ByteSink {
 public:
  PrinterSink(FileDescriptor fd, std::chrono::milliseconds acceptTimeout)
      : fd_(std::move(fd)), acceptTimeout_(acceptTimeout) {}

  void write(std::string_view bytes) override {
    if (!fd_.isOpen()) throw ProgramError(error_code::kBadFileName);
    // The time allowed runs anew whenever the printer takes some bytes.
    SteadyClock::time_point deadline = SteadyClock::now() + acceptTimeout_;
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
      if (written > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(written));
        deadline = SteadyClock::now() + acceptTimeout_;
      } else if (written == 0) {
        fail(EIO);
      } else if (errno == EINTR) {
        throwIfInterrupted();
      } else if (errno == EAGAIN) {
        waitUntilWritable(deadline);
      } else {
        fail(errno);
      }
    }
  }

  void close() override { fd_.close(OsOperation::kWriteDevice); }

 private:
  void waitUntilWritable(SteadyClock::time_point deadline) {
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
      if (left.count() <= 0) fail(ETIMEDOUT);
      pollfd watch{fd_.get(), POLLOUT, 0};
      const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
      if (ready > 0) {
        if ((watch.revents & POLLOUT) != 0) return;
        fail(EIO);
      }
      if (ready < 0 && errno != EINTR) fail(errno);
      if (ready < 0) throwIfInterrupted();
    }
  }

  [[noreturn]] void fail(int osError) {
    throw ProgramError(printerWriteFailureCode(osError, readStatus(fd_.get())));
  }

  FileDescriptor fd_;
  std::chrono::milliseconds acceptTimeout_;
};

// One opening of "LPT1:" through the spooler. The bytes are kept until the
// opening is closed and then submitted as one job, so a refused job (error
// 25, retried after a key) is submitted again whole and nothing of it is
// printed twice or lost.
class SpoolJobSink : public ByteSink {
 public:
  explicit SpoolJobSink(const PrintSpooler& spooler) : spooler_(spooler) {}

  void write(std::string_view bytes) override {
    if (submitted_) throw ProgramError(error_code::kBadFileName);
    job_.append(bytes);
  }

  void close() override {
    if (submitted_) return;
    spooler_.submitRawJob(job_);
    submitted_ = true;
    job_.clear();
  }

 private:
  const PrintSpooler& spooler_;
  std::string job_;
  bool submitted_ = false;
};

}  // namespace

int printerStatusToErrorCode(int lpStatus) {
  // The paper-out and select lines are active high, the error line active
  // low. Paper out is named first: printers drop select and raise an error
  // along with it, and the user needs to hear about the paper.
  if ((lpStatus & LP_POUTPA) != 0) return error_code::kOutOfPaper;
  if ((lpStatus & LP_PSELECD) == 0) return error_code::kDeviceTimeout;
  if ((lpStatus & LP_PERRORP) == 0) return error_code::kDeviceFault;
  return 0;
}

int printerWriteFailureCode(int osError, std::optional<int> lpStatus) {
  if (lpStatus.has_value()) {
    const int code = printerStatusToErrorCode(*lpStatus);
    if (code != 0) return code;
  }
  return errorCodeForOsError(osError, OsOperation::kWriteDevice);
}

std::optional<std::string> firstExistingPath(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return path;
  }
  return std::nullopt;
}

LinuxPrinterPort::LinuxPrinterPort()
    : LinuxPrinterPort({"/dev/usb/lp0", "/dev/lp0"}, kDefaultAcceptTimeout, PrintSpooler()) {}

LinuxPrinterPort::LinuxPrinterPort(std::vector<std::string> candidates, std::chrono::milliseconds acceptTimeout,
                                   std::optional<PrintSpooler> spooler)
    : candidates_(std::move(candidates)), acceptTimeout_(acceptTimeout), spooler_(std::move(spooler)) {}

std::unique_ptr<ByteSink> LinuxPrinterPort::open() {
  const std::optional<std::string> path = firstExistingPath(candidates_);
  if (!path.has_value()) {
    if (spooler_ && spooler_->hasDefaultDestination()) return std::make_unique<SpoolJobSink>(*spooler_);
    throw ProgramError(error_code::kDeviceUnavailable);
  }
  // Appending matters only for a plain file standing for the printer: the
  // reset after the map opens the printer again and must not overwrite it.
  int fd = -1;
  for (;;) {
    fd = ::open(path->c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) break;
    if (errno != EINTR) throwOsError(errno, OsOperation::kOpenDevice);
    throwIfInterrupted();
  }
  FileDescriptor device(fd);
  if (const std::optional<int> status = readStatus(device.get())) {
    const int code = printerStatusToErrorCode(*status);
    if (code != 0) throw ProgramError(code);
  }
  return std::make_unique<PrinterSink>(std::move(device), acceptTimeout_);
}

}  // namespace kartovan
