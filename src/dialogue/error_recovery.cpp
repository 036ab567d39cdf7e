/*
 * Turns a program error into a message on the screen and a decision on how the run goes on. The
 * error's code and failing step select an outcome and a message through two functions without side
 * effects, and the recovery routine then acts on them. A normal return means the caller can carry
 * on or try again; resuming at an earlier question and ending the run both leave by exception.
 * Errors without a message end in a report of the code and step number.
 */
#include "dialogue/error_recovery.h"

#include <string>
#include <utility>

#include "dialogue/answer_line.h"
#include "dialogue/answers.h"
#include "dialogue/file_identification.h"
#include "dialogue/run_control.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"

namespace kartovan {

namespace {

using namespace error_code;

// Returns after the key press, and that return is what lets the failed operation be tried again.
void retryTail(Session& session) {
  session.screen.endLine();
  printLine(session, "press any key when ready to continue...");
  waitForKey(session);
}

// Leaves only by the exception, after the user has had time to read the screen.
[[noreturn]] void endTail(Session& session) {
  session.screen.endLine();
  printLine(session, "press any key to terminate program...");
  waitForKey(session);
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
// row again; gridding then goes on at its progress line. The control point
// file is refused as File Identification refuses it, and asked again after
// an empty line.
void askNewGridSaveName(Session& session) {
  // Taken before the first question, so the cursor can come back to this row even after refused
  // names have moved it down.
  const int row = session.console.row();
  for (;;) {
    std::string spec = askTextAt(session, "Enter filespec of grid-save file", 60, ": ");
    // The session's name is replaced only once a name passes this check; a refused one leaves the
    // old name in place.
    if (!namesControlPointFile(session, spec)) {
      session.state.gridSaveFilespec = std::move(spec);
      break;
    }
    refuseFilespec(session);
    session.screen.endLine();
  }
  session.console.locate(row, 1);
  session.screen.tab(79);
}

}  // namespace

// The step matters only for a bad file name or a missing file. File not found while opening the
// control point file leads back to that question, while the same code at a step not listed here
// ends the run. Disk full falls to the default, so it ends the run too, but with its own message.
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

// An empty result means there is no message for this error, which the caller treats as
// non-recoverable.
std::string_view recoveryMessage(int code, FailingStep step) {
  switch (code) {
    case kDeviceTimeout:
    case kDeviceFault:
      return "ERROR--Line Printer is not ready.";
    case kOutOfPaper:
      return "ERROR--Line Printer is out of paper";
    case kBadFileName:
    case kFileNotFound:
      // The text follows from the outcome instead of testing the step again, so the message and
      // the action that follows agree.
      switch (outcomeFor(code, step)) {
        case RecoveryOutcome::kResumeAtControlPointQuestion:
          return "ERROR--Control Point file not found--please respecify";
        case RecoveryOutcome::kResumeAtExistingFileQuestion:
        case RecoveryOutcome::kNewGridSaveName:
          return "ERROR--Grid-save file not found--please respecify";
        default:
          return "";
      }
    case kDiskFull:
      return "ERROR--Disk is full.";
    case kDeviceUnavailable:
      return "ERROR--Device specified is unavialable.";
    case kDiskWriteProtected:
      return "ERROR--Disk is write-protected.";
    case kDiskNotReady:
      return "ERROR--Disk drive is not ready.";
    case kDiskMediaError:
      return "ERROR--Media error--disk is probably bad.";
    default:
      return "";
  }
}

void recoverFromError(Session& session, const ProgramError& error, bool retryPossible) {
  // Comes before the tone and any output, so in this mode the caller gets the error with the
  // screen untouched.
  if (session.errorsEndRun) throw error;
  const int code = error.code();
  const FailingStep step = error.step();
  const RecoveryOutcome outcome = outcomeFor(code, step);
  const std::string_view message = recoveryMessage(code, step);
  errorTone(session, kLongTone);
  session.screen.endLine();

  // A retryable error also lands here when the caller cannot repeat the operation. An out-of-paper
  // error then shows its code and step number instead of the paper message and the offer to
  // continue.
  if (message.empty() || (!retryPossible && outcome == RecoveryOutcome::kRetry)) {
    nonRecoverableReport(session, error);
    // Does not return, so the message below is printed only for errors that passed the test above.
    endTail(session);
  }

  printLine(session, message);
  switch (outcome) {
    case RecoveryOutcome::kRetry:
      retryTail(session);
      return;
    case RecoveryOutcome::kResumeAtControlPointQuestion:
      throw ResumeRequest{ResumePoint::kControlPointFileQuestion};
    case RecoveryOutcome::kResumeAtExistingFileQuestion:
      throw ResumeRequest{ResumePoint::kExistingFileQuestion};
    case RecoveryOutcome::kNewGridSaveName:
      // Returns once the session holds an accepted name, so the caller can go on with that name.
      askNewGridSaveName(session);
      return;
    case RecoveryOutcome::kEnd:
      endTail(session);
  }
}

}  // namespace kartovan
