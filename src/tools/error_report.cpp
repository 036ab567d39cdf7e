/*
 * Turns a program error's code and step into one phrase, and sorts steps into those that write the
 * output and the rest. The recovery's message comes first, stripped of its screen wording; where
 * it is empty, a phrase chosen by code takes its place.
 */
#include "tools/error_report.h"

#include <string_view>

#include "dialogue/error_recovery.h"

namespace kartovan::tools {

namespace {

using namespace error_code;

// Words for the codes the recovery answers with its non-recoverable report.
std::string_view plainWords(int code, FailingStep step) {
  switch (code) {
    case kIllegalFunctionCall:
      return "a value outside what the operation accepts";
    case kOverflow:
      return "Overflow";
    case kDivisionByZero:
      return "Division by zero";
    case kBadFileName:
      return "file name cannot be used";
    case kFileNotFound:
      return "file or folder not found";
    case kDeviceIoError:
      return "input/output error";
    case kInputPastEnd:
      return step == FailingStep::kReadControlPoint ? "the file ends inside a point" : "input past end of file";
    case kTooManyFiles:
      return "file cannot be created";
    // A code without words of its own is still told apart, because describeProgramError appends
    // its number.
    default:
      return "error";
  }
}

}  // namespace

// Each part is cut only where it is present, so "ERROR--Disk is full.--please respecify" and "Disk
// is full." both give "Disk is full.".
std::string messageWords(std::string_view message) {
  constexpr std::string_view kPrefix = "ERROR--";
  constexpr std::string_view kRespecify = "--please respecify";
  if (message.starts_with(kPrefix)) message.remove_prefix(kPrefix.size());
  if (message.ends_with(kRespecify)) message.remove_suffix(kRespecify.size());
  return std::string(message);
}

std::string describeProgramError(const ProgramError& error) {
  const std::string_view message = recoveryMessage(error.code(), error.step());
  std::string words = message.empty() ? std::string(plainWords(error.code(), error.step())) : messageWords(message);
  words += " (error " + std::to_string(error.code());
  // A failure outside the program's numbered steps (a file the companion
  // opens itself) has no step worth telling.
  if (error.step() != FailingStep::kUnknown) words += " at step " + std::to_string(stepNumber(error.step()));
  return words + ")";
}

// A step not listed counts as one that reads or computes. The default case hides a missing entry
// from the compiler, so a new step that writes has to be added here by hand.
bool stepWritesOutput(FailingStep step) {
  switch (step) {
    case FailingStep::kCreateGridSaveFile:
    case FailingStep::kWriteGridSaveHeader:
    case FailingStep::kWriteNodeRecord:
    case FailingStep::kCloseGridSaveFile:
    case FailingStep::kOpenMapChannel:
    case FailingStep::kPrinterSetUp:
    case FailingStep::kCloseMapChannel:
    case FailingStep::kPrinterReset:
    case FailingStep::kWriteMapLine:
    case FailingStep::kWriteLegend:
      return true;
    default:
      return false;
  }
}

}  // namespace kartovan::tools
