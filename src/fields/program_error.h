// The exception of the program's numbered errors: an error code and the
// failing step. Low-level operations (file fields, arithmetic, devices)
// throw it without a step; the step wrapper of the error recovery fills in
// the step it guards. The other ways out of a sequence (a resume, the end
// of the run, the end of piped input, a signal) are the plain values of
// run_control.h: they carry no code and no error recovery catches them.
#pragma once

#include <stdexcept>
#include <string>

#include "fields/failing_step.h"

namespace kartovan {

namespace error_code {
inline constexpr int kIllegalFunctionCall = 5;  // an argument outside an operation's domain
inline constexpr int kOverflow = 6;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kDiskWriteProtected = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
}  // namespace error_code

class ProgramError : public std::runtime_error {
 public:
  explicit ProgramError(int code, FailingStep step = FailingStep::kUnknown);

  int code() const { return code_; }
  FailingStep step() const { return step_; }
  // Sets the step when none was given where the error was raised.
  void attachStep(FailingStep step);

 private:
  int code_;
  FailingStep step_;
};

}  // namespace kartovan
