#include "app/main_sequence.h"

#include "contouring/contouring_sequence.h"
#include "dialogue/error_recovery.h"
#include "dialogue/file_identification.h"
#include "dialogue/run_control.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"
#include "dialogue/title_screen.h"
#include "gridding/gridding_sequence.h"
#include "points/data_input.h"

namespace kartovan {

namespace {

// Steps 5 to 9 from a given entry into the File Identification Sequence.
void runSequences(Session& session, ResumePoint entry) {
  if (runFileIdentification(session, entry) == FileIdentificationResult::kExistingGridSaveFile) {
    runContouring(session);
    return;
  }
  runDataInput(session);
  runGridding(session);
  if (askYesNoAt(session, "Do you want to make a contour map <N>", 60, false)) runContouring(session);
}

// Runs from `entry` until the run is over, re-entering the File
// Identification Sequence wherever the error recovery sends the user. An
// error that ends the run leaves as EndRequest.
void runUntilEnd(Session& session, ResumePoint entry) {
  for (;;) {
    try {
      try {
        if (entry == ResumePoint::kStart) showTitleScreen(session);
        runSequences(session, entry);
        return;
      } catch (ProgramError& error) {
        // An error outside any guarded step: report it; it cannot be retried.
        error.attachStep(FailingStep::kMainSequence);
        recoverFromError(session, error, false);
        return;
      }
    } catch (const ResumeRequest& resume) {
      entry = resume.point;
    }
  }
}

}  // namespace

RunResult runMainSequence(Session& session) {
  RunResult result;
  session.files.closeAll();
  session.console.clear();
  try {
    try {
      runUntilEnd(session, ResumePoint::kStart);
    } catch (const EndRequest&) {
      result.end = RunEnd::kError;
    }
    // A signal that came after the last look for one still ends the run as
    // interrupted: the run did not end as it would have.
    throwIfInterrupted();
  } catch (const InputEnded&) {
    result.end = RunEnd::kInputEnded;
  } catch (const Interrupted& interrupted) {
    result.end = RunEnd::kInterrupted;
    result.signal = interrupted.signal;
  }
  session.files.closeAll();
  session.screen.endLine();
  session.console.flushObserver();
  session.terminal().refresh(session.console);
  return result;
}

}  // namespace kartovan
