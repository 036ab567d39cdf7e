/*
 * The handlers set bits in one atomic integer and do nothing else; ordinary code polls it and
 * takes the bits with an exchange that clears them in the same step. A signal that repeats before
 * the take merges into one bit. To stop, the default SIGTSTP action is put in place for a moment
 * and the signal is raised.
 */
#include "platform/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace kartovan {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the handlers need a lock-free flag");
std::atomic<int> recordedSignals{0};

extern "C" void recordTerminalSignal(int signal) {
  const int bit = signal == SIGTSTP ? kStopSignal : signal == SIGCONT ? kContinuedSignal : kResizedSignal;
  recordedSignals.fetch_or(bit, std::memory_order_relaxed);
}

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void installTerminalSignalHandlers() {
  // A job started with SIGTSTP ignored (an orphaned process group) keeps it so.
  struct sigaction previous {};
  if (::sigaction(SIGTSTP, nullptr, &previous) != 0 || previous.sa_handler != SIG_IGN) {
    setHandler(SIGTSTP, recordTerminalSignal);
  }
  setHandler(SIGCONT, recordTerminalSignal);
  setHandler(SIGWINCH, recordTerminalSignal);
}

bool terminalSignalPending() noexcept { return recordedSignals.load(std::memory_order_relaxed) != 0; }

int takeTerminalSignals() noexcept { return recordedSignals.exchange(0, std::memory_order_relaxed); }

void stopProcess() noexcept {
  struct sigaction ours {};
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(SIGTSTP, &standard, &ours);
  // A blocked SIGTSTP would stay pending after the raise instead of stopping the process, so it is
  // unblocked first.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
}

bool terminalHeldByAnotherJob(int fd) noexcept {
  const pid_t foreground = ::tcgetpgrp(fd);
  // tcgetpgrp() returns -1 when `fd` is not the controlling terminal, which counts as not held.
  return foreground > 0 && foreground != ::getpgrp();
}

}  // namespace kartovan
