/*
 * Sets up how the process takes signals: the ending ones are recorded or, during teardown,
 * blocked, and SIGPIPE is ignored. Both functions use the same signal list, so what is handled is
 * also what can be held.
 */
#include "platform/interrupt_signals.h"

#include <signal.h>

#include "dialogue/run_control.h"

namespace kartovan {

namespace {

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void recordSignal(int signal) { noteInterrupt(signal); }

}  // namespace

void installInterruptHandlers() {
  for (int signal : kInterruptSignals) {
    struct sigaction previous {};
    // With no new action given, sigaction only reports the present one.
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = recordSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(signal, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

void holdInterrupts() noexcept {
  // A blocked signal stays pending; its handler does not run.
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kInterruptSignals) sigaddset(&held, signal);
  ::sigprocmask(SIG_BLOCK, &held, nullptr);
}

}  // namespace kartovan
