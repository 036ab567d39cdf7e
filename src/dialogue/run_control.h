// The ways the flow leaves a sequence other than by returning: a resume at a
// question of the File Identification Sequence, the end of the run, the end
// of piped input, and an interrupt signal. Each unwinds to the main sequence.
#pragma once

namespace kartovan {

enum class ResumePoint { kStart, kExistingFileQuestion, kControlPointFileQuestion };

struct ResumeRequest {
  ResumePoint point;
};

// An error ends the run: after the report's key wait, or after a message
// that leaves nothing to go on with (an empty file, a grid-save file that
// ends early). The run ends as the main sequence's last step does.
struct EndRequest {};

// Standard input ended at a prompt or a key wait.
struct InputEnded {};

// SIGINT, SIGTERM or SIGHUP arrived.
struct Interrupted {
  int signal;
};

// Records a signal; safe to call from a signal handler.
void noteInterrupt(int signal) noexcept;
// The signal recorded, or 0.
int pendingInterrupt() noexcept;
// Throws Interrupted when a signal was recorded. Long loops call it.
void throwIfInterrupted();

}  // namespace kartovan
