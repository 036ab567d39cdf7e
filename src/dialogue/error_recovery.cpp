#include "dialogue/error_recovery.h"

#include "dialogue/answers.h"
#include "dialogue/run_control.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"

namespace kartovan {

namespace {

using namespace error_code;

void retryTail(Session& session) {
  session.screen.endLine();
  printLine(session, "press any key when ready to continue...");
  keyWait(session);
}

[[noreturn]] void endTail(Session& session) {
  session.screen.endLine();
  printLine(session, "press any key to terminate program...");
  keyWait(session);
  throw EndRequest{};
}

void nonRecoverableReport(Session& session, const ProgramError& error) {
  session.screen.printText("ERROR");
  session.screen.printNumber(static_cast<Integer>(error.code()));
  session.screen.printText("non-recoverable--called from line");
  session.screen.printNumber(static_cast<Integer>(stepNumber(error.step())));
  session.screen.endLine();
}

// Asks the new grid-save name on the row below the message and blanks that
// row again; gridding then goes on at its progress line.
void askNewGridSaveName(Session& session) {
  const int row = session.console.row();
  session.state.gridSaveFilespec = askTextAt(session, "Enter filespec of grid-save file", 60, ": ");
  session.console.locate(row, 1);
  session.screen.tab(79);
}

}  // namespace

RecoveryOutcome outcomeFor(int code, FailingStep step) {
  switch (code) {
    case kDeviceTimeout:
    case kDeviceFault:
    case kOutOfPaper:
    case kDiskWriteProtected:
    case kDiskNotReady:
      return RecoveryOutcome::kRetry;
    case kBadFileName:
    case kFileNotFound:
      if (step == FailingStep::kOpenControlPointFile) return RecoveryOutcome::kResumeAtControlPointQuestion;
      if (step == FailingStep::kOpenGridSaveFileForReading) return RecoveryOutcome::kResumeAtExistingFileQuestion;
      if (step == FailingStep::kCreateGridSaveFile) return RecoveryOutcome::kNewGridSaveName;
      return RecoveryOutcome::kEnd;
    default:
      return RecoveryOutcome::kEnd;
  }
}

void recoverFromError(Session& session, const ProgramError& error, bool retryPossible) {
  const int code = error.code();
  const FailingStep step = error.step();
  errorTone(session, kLongTone);
  session.screen.endLine();

  if (!retryPossible && outcomeFor(code, step) == RecoveryOutcome::kRetry) {
    nonRecoverableReport(session, error);
    endTail(session);
  }

  switch (code) {
    case kDeviceTimeout:
    case kDeviceFault:
      printLine(session, "ERROR--Line Printer is not ready.");
      retryTail(session);
      return;
    case kOutOfPaper:
      printLine(session, "ERROR--Line Printer is out of paper");
      retryTail(session);
      return;
    case kBadFileName:
    case kFileNotFound:
      switch (outcomeFor(code, step)) {
        case RecoveryOutcome::kResumeAtControlPointQuestion:
          printLine(session, "ERROR--Control Point file not found--please respecify");
          throw ResumeRequest{ResumePoint::kControlPointFileQuestion};
        case RecoveryOutcome::kResumeAtExistingFileQuestion:
          printLine(session, "ERROR--Grid-save file not found--please respecify");
          throw ResumeRequest{ResumePoint::kExistingFileQuestion};
        case RecoveryOutcome::kNewGridSaveName:
          printLine(session, "ERROR--Grid-save file not found--please respecify");
          askNewGridSaveName(session);
          return;
        default:
          nonRecoverableReport(session, error);
          endTail(session);
      }
    case kDiskFull:
      printLine(session, "ERROR--Disk is full.");
      endTail(session);
    case kDeviceUnavailable:
      printLine(session, "ERROR--Device specified is unavialable.");
      endTail(session);
    case kDiskWriteProtected:
      printLine(session, "ERROR--Disk is write-protected.");
      retryTail(session);
      return;
    case kDiskNotReady:
      printLine(session, "ERROR--Disk drive is not ready.");
      retryTail(session);
      return;
    case kDiskMediaError:
      printLine(session, "ERROR--Media error--disk is probably bad.");
      endTail(session);
    default:
      nonRecoverableReport(session, error);
      endTail(session);
  }
}

}  // namespace kartovan
