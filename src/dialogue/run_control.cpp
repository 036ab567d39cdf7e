#include "dialogue/run_control.h"

#include <csignal>

namespace kartovan {

namespace {
// The one value a signal handler may touch.
volatile std::sig_atomic_t recordedSignal = 0;
}  // namespace

void noteInterrupt(int signal) noexcept {
  if (recordedSignal == 0) recordedSignal = signal;
}

int pendingInterrupt() noexcept { return recordedSignal; }

void throwIfInterrupted() {
  const int signal = recordedSignal;
  if (signal != 0) throw Interrupted{signal};
}

}  // namespace kartovan
