// The keyboard mode of a terminal while the program runs: no echo, no line
// editing, no flow control, each byte passed on at once. Ctrl-C still raises
// SIGINT; the quit and suspend keys are turned off, as they would stop the
// program with the terminal left in this mode.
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

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

}  // namespace kartovan
