#include "platform/raw_mode.h"

#include <unistd.h>

#include <cerrno>

#include "dialogue/run_control.h"
#include "platform/terminal_signals.h"

namespace kartovan {

namespace {
// A change asked from the background waits, stopped, until the program is
// in the foreground again; an interrupt meanwhile gives up the change.
int setAttributes(int fd, int when, const termios& settings) {
  int result;
  do {
    result = ::tcsetattr(fd, when, &settings);
  } while (result != 0 && errno == EINTR && pendingInterrupt() == 0);
  return result;
}
}  // namespace

RawMode::RawMode(int fd) : fd_(fd) {
  if (::tcgetattr(fd_, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw_ = raw;
  // Keys typed before this point are kept: they answer the first wait.
  active_ = setAttributes(fd_, TCSANOW, raw_) == 0;
}

void RawMode::suspend() noexcept {
  if (active_) setAttributes(fd_, TCSANOW, saved_);
}

void RawMode::resume() noexcept {
  if (active_) setAttributes(fd_, TCSANOW, raw_);
}

void RawMode::restore() noexcept {
  if (!active_) return;
  active_ = false;
  // Ended in the background (stopped, then killed from the shell): the
  // terminal is the shell's now, with the modes handed back at the stop.
  if (terminalHeldByAnotherJob(fd_)) return;
  // Keys typed for the program but not read are not handed to the shell.
  setAttributes(fd_, TCSAFLUSH, saved_);
}

}  // namespace kartovan
