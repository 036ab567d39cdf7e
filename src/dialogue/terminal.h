// What lies under the console model: the keyboard, the display that mirrors
// the model, and the tone. The real terminal, piped input and the scripted
// terminal of the tests implement it.
#pragma once

#include <optional>

#include "dialogue/console.h"

namespace kartovan {

struct Key {
  enum class Kind { kCharacter, kEnter, kErase, kOther };
  Kind kind = Kind::kOther;
  char byte = 0;  // the typed character, for kCharacter

  static Key character(char c) { return Key{Kind::kCharacter, c}; }
  static Key enter() { return Key{Kind::kEnter, '\r'}; }
  static Key erase() { return Key{Kind::kErase, 0}; }
  static Key other() { return Key{Kind::kOther, 0}; }
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Brings the display up to date with the model, then takes the next key
  // without echo, waiting for one. Gives nothing when input has ended.
  virtual std::optional<Key> readKey(const Console& console) = 0;
  // Brings the display up to date with the model without waiting.
  virtual void refresh(const Console& console) = 0;
  // Starts the error tone: `hz` for `ticks` clock ticks of 65536/1193180 s,
  // without waiting for it.
  virtual void tone(int hz, double ticks) = 0;
  // The short beep for a character typed beyond the answer line's limit.
  virtual void beep() = 0;
};

}  // namespace kartovan
