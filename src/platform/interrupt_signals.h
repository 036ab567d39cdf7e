// The signals that end a run: SIGINT, SIGTERM and SIGHUP are recorded with
// noteInterrupt and nothing else happens in the handler; the run unwinds to
// the main sequence, which closes the files, and the program then restores
// the terminal and exits with 128 + the signal.
#pragma once

namespace kartovan {

// Installs the handlers, without SA_RESTART, so that a wait for a key
// returns at once. A signal that was ignored when the program started
// (nohup, a background job) stays ignored. SIGPIPE is ignored: a closed
// output makes writes fail instead of killing the program before the
// terminal is restored.
void installInterruptHandlers();

// Holds the three signals back from here on, so that the teardown that
// restores the terminal is not cut short; the program exits with them held.
void holdInterrupts() noexcept;

}  // namespace kartovan
