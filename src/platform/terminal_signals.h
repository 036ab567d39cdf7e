// The signals that concern a program drawing on a terminal: SIGTSTP (the
// shell's job control, or the suspend key), SIGCONT and SIGWINCH. The
// handlers only record them; the terminal acts on them where it is safe to
// write to the screen: at the next refresh or during a key wait.
#pragma once

namespace kartovan {

enum TerminalSignal : int {
  kStopSignal = 1,       // SIGTSTP: leave the terminal as found, then stop
  kContinuedSignal = 2,  // SIGCONT: take the terminal back and redraw it
  kResizedSignal = 4,    // SIGWINCH: redraw for the new size
};

// Installs the handlers, with SA_RESTART so that no file operation fails
// because the window was resized. A wait for a key still wakes up.
void installTerminalSignalHandlers();

// True when a signal is recorded and not yet taken.
bool terminalSignalPending() noexcept;
// The signals recorded since the last call, as TerminalSignal bits.
int takeTerminalSignals() noexcept;

// Stops the process as SIGTSTP's default action does; returns once the
// process is continued.
void stopProcess() noexcept;

// True when `fd` is this program's controlling terminal and another job
// holds it: the shell, once a stop of this job has given it back.
bool terminalHeldByAnotherJob(int fd) noexcept;

}  // namespace kartovan
