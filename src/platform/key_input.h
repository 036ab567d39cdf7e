// Where the keys of the real program come from: the keyboard of a terminal
// or piped input.
#pragma once

#include "dialogue/terminal.h"

namespace kartovan {

class KeyInput {
 public:
  enum class Status { kKey, kTimeout, kEnd, kInterrupted, kTerminalSignal };
  struct Result {
    Status status;
    Key key = Key::other();
  };

  virtual ~KeyInput() = default;
  // The next key, waiting at most `timeoutMilliseconds` (negative: without
  // limit). kEnd once input has ended; kInterrupted when a signal was
  // recorded by noteInterrupt; kTerminalSignal when a stop, continue or
  // resize signal waits to be taken (the wait can be taken up again).
  virtual Result read(int timeoutMilliseconds) = 0;
  // Gives the input device back in the state it was found in.
  virtual void release() noexcept {}
  // The program stops for a while: the device as it was found, keeping the
  // keys not yet read; then back to the program's mode.
  virtual void suspend() {}
  virtual void resume() {}
};

}  // namespace kartovan
