// The line printer "LPT1:" on Linux: the first printer device node that
// exists (USB, then parallel port), written without blocking. The printer's
// status is read where the driver gives it, so paper out, off-line and a
// printer fault reach the error recovery as their own codes and are retried.
// Without a device node, a print spooler with a default destination takes
// each opening's bytes as one raw job, submitted when the opening is closed.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/devices.h"
#include "platform/print_spooler.h"

namespace kartovan {

// The error code for a status byte of the printer port (paper out 27, not
// selected 24, a fault 25), or 0 when the printer is ready.
int printerStatusToErrorCode(int lpStatus);

// The error code for a write to the printer that failed with `osError` (or
// timed out, ETIMEDOUT): what the status says when it names a problem, else
// what the errno says.
int printerWriteFailureCode(int osError, std::optional<int> lpStatus);

// The first of `candidates` that exists, or nothing.
std::optional<std::string> firstExistingPath(const std::vector<std::string>& candidates);

class LinuxPrinterPort : public PrinterPort {
 public:
  static constexpr std::chrono::milliseconds kDefaultAcceptTimeout{5000};

  // /dev/usb/lp0, then /dev/lp0, then the system's spooler.
  LinuxPrinterPort();
  // The devices to look for, in order, how long a write may stall before
  // the printer counts as not ready, and the spooler to use when no device
  // exists (none: error 68 at once).
  explicit LinuxPrinterPort(std::vector<std::string> candidates,
                            std::chrono::milliseconds acceptTimeout = kDefaultAcceptTimeout,
                            std::optional<PrintSpooler> spooler = std::nullopt);

  // Error 68 when no candidate exists and no spooler has a default
  // destination, or the device cannot be opened for writing; the status
  // codes when the printer reports a problem at once.
  std::unique_ptr<ByteSink> open() override;

 private:
  std::vector<std::string> candidates_;
  std::chrono::milliseconds acceptTimeout_;
  std::optional<PrintSpooler> spooler_;
};

}  // namespace kartovan
