// The keyboard mode of a terminal while the program runs: no echo, no line
// editing, no flow control, each byte passed on at once. Ctrl-C still raises
// SIGINT and the suspend key SIGTSTP; the quit key is turned off, as it would
// end the program with the terminal left in this mode.
#pragma once

#include <termios.h>

namespace kartovan {

class RawMode {
 public:
  // Sets the mode on `fd`; does nothing when `fd` is not a terminal.
  explicit RawMode(int fd);
  ~RawMode() { restore(); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  // Puts back the settings found at start, dropping keys not yet read.
  // Safe to call more than once.
  void restore() noexcept;
  // While the program is stopped: the settings found at start, and back to
  // this mode when it goes on. Keys not yet read are kept for the program.
  void suspend() noexcept;
  void resume() noexcept;

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
  termios raw_{};
};

}  // namespace kartovan
