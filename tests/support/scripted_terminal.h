// A terminal for tests. Keys come from a queue the test fills; once the
// queue is empty readKey gives nothing, as piped input does at its end, so a
// run that asks for more than was typed ends with RunEnd::kInputEnded.
// Tones and beeps are recorded, and the screen is recorded at every key read
// so that a screen cleared later can still be checked row by row.
//
//   ScriptedTerminal terminal;
//   terminal.type(" n\rA.GRD\r");   // the keys piped input would give
//   terminal.press(Key::other());   // a cursor or function key
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/terminal.h"

namespace kartovan {

// Rows 1 to 25 of the console without their trailing blanks; index 0 is row 1.
using ScreenRows = std::vector<std::string>;
ScreenRows screenRows(const Console& console);

class ScriptedTerminal : public Terminal {
 public:
  struct Tone {
    int hz;
    double ticks;
    bool operator==(const Tone&) const = default;
  };

  // Queues the keys that piped input would give for these bytes: "\r", "\n"
  // and "\r\n" are one Enter each, "\b" and "\x7f" erase, every other byte
  // is a character.
  void type(std::string_view text);
  // Queues one key.
  void press(Key key) { keys_.push_back(key); }
  std::size_t keysLeft() const { return keys_.size(); }

  std::optional<Key> readKey(const Console& console) override;
  void refresh(const Console&) override { ++refreshes; }
  void tone(int hz, double ticks) override { tones.push_back({hz, ticks}); }
  void beep() override { ++beeps; }

  std::vector<Tone> tones;  // every tone started, in order
  int beeps = 0;
  int refreshes = 0;
  // The screen at each call of readKey, the last one included (when the
  // queue was already empty).
  std::vector<ScreenRows> screensAtKeyReads;

 private:
  std::deque<Key> keys_;
};

}  // namespace kartovan
