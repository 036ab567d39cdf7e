// The main sequence: the title screen, File Identification, then either
// Contouring, or Data Input, Gridding, the contour question and perhaps
// Contouring; and the end of the run with every file closed.
#pragma once

namespace kartovan {

class Session;

enum class RunEnd {
  kNormal,       // the run went through to its end
  kError,        // an error report or an error message ended the run
  kInputEnded,   // piped input ended at a prompt or a key wait
  kInterrupted,  // a signal ended the run
};

struct RunResult {
  RunEnd end = RunEnd::kNormal;
  int signal = 0;
};

RunResult runMainSequence(Session& session);

}  // namespace kartovan
