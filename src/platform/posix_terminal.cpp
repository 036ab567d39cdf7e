#include "platform/posix_terminal.h"

#include <unistd.h>

#include <chrono>
#include <cmath>

#include "dialogue/run_control.h"
#include "platform/terminal_signals.h"

namespace kartovan {

namespace {
double secondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::optional<Key> PosixTerminal::readKey(const Console& console) {
  refresh(console);
  for (;;) {
    if (pendingInterrupt() != 0) return Key::other();
    // Waits for a key, waking up when the next queued tone is due.
    int timeout = -1;
    if (const std::optional<double> wait = tones_.secondsUntilNext(secondsNow())) {
      timeout = static_cast<int>(std::ceil(*wait * 1000.0));
    }
    const KeyInput::Result result = keys_->read(timeout);
    switch (result.status) {
      case KeyInput::Status::kKey:
        return result.key;
      case KeyInput::Status::kEnd:
        return std::nullopt;
      case KeyInput::Status::kInterrupted:
        return Key::other();
      case KeyInput::Status::kTerminalSignal:
        refresh(console);
        break;
      case KeyInput::Status::kTimeout:
        soundDueTones();
        break;
    }
  }
}

void PosixTerminal::refresh(const Console& console) {
  takeUpTerminalSignals();
  display_->show(console);
  soundDueTones();
}

void PosixTerminal::tone(int /*hz*/, double ticks) {
  // The bell has one pitch; the length only sets when the next tone begins.
  tones_.start(secondsNow(), ticks);
  soundDueTones();
}

void PosixTerminal::beep() { display_->bell(); }

void PosixTerminal::finish(const Console& console) {
  if (!suspended_) display_->finish(console);
  keys_->release();
}

void PosixTerminal::takeUpTerminalSignals() {
  int signals = takeTerminalSignals();
  if (signals == 0) return;
  if ((signals & kStopSignal) != 0) {
    // When a parent of the program stopped first (as make does), the shell
    // may hold the terminal already, with its own modes: nothing is written.
    if (!terminalHeldByAnotherJob(STDIN_FILENO) && !terminalHeldByAnotherJob(STDOUT_FILENO)) {
      display_->suspend();
      keys_->suspend();
    }
    suspended_ = true;
    // Stopped by the terminal while giving it back, and continued since:
    // the stop has happened.
    const int meanwhile = takeTerminalSignals();
    if ((meanwhile & kContinuedSignal) == 0) stopProcess();
    signals |= meanwhile | takeTerminalSignals();
  }
  // A stopped program killed from the shell goes on only to end: the
  // terminal stays as it was handed back.
  if (suspended_ && pendingInterrupt() != 0) return;
  // After a stop, or a SIGCONT after a stop the program could not see, the
  // shell may have left its own modes and anything on the screen.
  if ((signals & (kStopSignal | kContinuedSignal)) != 0) keys_->resume();
  if (suspended_ && pendingInterrupt() != 0) return;
  suspended_ = false;
  display_->redraw();
}

void PosixTerminal::soundDueTones() {
  for (int begun = tones_.takeBegun(secondsNow()); begun > 0; --begun) display_->bell();
}

}  // namespace kartovan
