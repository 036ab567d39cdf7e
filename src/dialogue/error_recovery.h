// The one error recovery of the program. A failing step reports its error
// here; the recovery shows the tone and the message and then retries the
// step (after a key), resumes at a question of the File Identification
// Sequence, asks a new grid-save name in place, or ends the run (after a key).
#pragma once

#include <string_view>
#include <utility>

#include "fields/failing_step.h"
#include "fields/program_error.h"

namespace kartovan {

class Session;

enum class RecoveryOutcome { kRetry, kResumeAtControlPointQuestion, kResumeAtExistingFileQuestion, kNewGridSaveName, kEnd };

// The outcome the tables give for a code at a failing step.
RecoveryOutcome outcomeFor(int code, FailingStep step);

// The message the recovery prints for `code` at `step`, "ERROR--Disk is
// full." and the others; empty where it gives the non-recoverable report,
// which shows the code and the step number instead.
std::string_view recoveryMessage(int code, FailingStep step);

// Reports `error` on the screen and carries out its outcome. Returns when
// the failing step is to be performed again; otherwise throws ResumeRequest
// or EndRequest. With `retryPossible` false (an error that reached the main
// sequence outside any step) a retry outcome is reported as non-recoverable.
// In a session whose errors end the run it rethrows `error` instead.
void recoverFromError(Session& session, const ProgramError& error, bool retryPossible = true);

// Runs one fallible step and performs it again from its start after each
// retry outcome, so a retried print statement is delivered again from its
// first item.
template <typename Step>
decltype(auto) runStep(Session& session, FailingStep id, Step&& step) {
  for (;;) {
    try {
      return step();
    } catch (ProgramError& error) {
      error.attachStep(id);
      recoverFromError(session, error);
    }
  }
}

}  // namespace kartovan
