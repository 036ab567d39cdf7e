// Turns the bytes a terminal sends for the keys into keys. A cursor or
// function key arrives as an escape sequence (ESC [ ... final byte, ESC O x,
// or the Linux console's ESC [ [ x) and is one key; so is ESC followed by a
// printable byte (a key pressed with Alt). ESC alone is told from the start
// of a sequence by time: when no byte follows within a short wait, the
// reader calls timeOut() and the ESC is a key of its own.
//
// Enter (CR or LF) is Enter; BS and DEL erase; every other byte is a
// character key, control bytes included.
#pragma once

#include <deque>
#include <optional>

#include "dialogue/terminal.h"

namespace kartovan {

class TerminalKeyDecoder {
 public:
  // How long the reader waits for the rest of an escape sequence.
  static constexpr int kEscapeWaitMilliseconds = 100;

  void feed(unsigned char byte);
  // No byte came within the wait while waitingForMore(): what was begun is one key.
  void timeOut();
  // True in the middle of an escape sequence.
  bool waitingForMore() const { return state_ != State::kGround; }
  // The next decoded key, if any.
  std::optional<Key> take();

 private:
  enum class State { kGround, kEscape, kControlSequence, kOneMore };
  // Longest control sequence taken as one key; a longer one is cut there.
  static constexpr int kMaxSequenceLength = 32;

  void feedGround(unsigned char byte);
  void endSequence();

  State state_ = State::kGround;
  int sequenceLength_ = 0;
  std::deque<Key> keys_;
};

}  // namespace kartovan
