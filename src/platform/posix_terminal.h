// The terminal of the real program: keys from a KeyInput (the keyboard of a
// terminal or piped input), the model shown on a Display (an ANSI terminal
// or a transcript), and the error tone as the bell, sounded when each tone
// is due without ever holding the program up. A stop, continue or resize
// signal is taken up at the next refresh or during a key wait: on a stop
// the devices are given back as found until the program is continued, and
// the screen is then drawn whole from the model, as after a resize. A run
// that ends before that draws nothing more.
#pragma once

#include <memory>

#include "dialogue/terminal.h"
#include "platform/display.h"
#include "platform/key_input.h"
#include "platform/tone_queue.h"

namespace kartovan {

class PosixTerminal : public Terminal {
 public:
  PosixTerminal(std::unique_ptr<KeyInput> keys, std::unique_ptr<Display> display)
      : keys_(std::move(keys)), display_(std::move(display)) {}

  // When a signal was recorded, gives Key::other() at once so that the
  // caller's check for interrupts ends the run; gives nothing at the end of
  // input.
  std::optional<Key> readKey(const Console& console) override;
  void refresh(const Console& console) override;
  void tone(int hz, double ticks) override;
  void beep() override;

  // Lets the display hear the console's events.
  void attach(Console& console) { display_->attach(console); }
  // Shows the model a last time and gives the devices back as they were found.
  void finish(const Console& console);

 private:
  void takeUpTerminalSignals();
  void soundDueTones();

  std::unique_ptr<KeyInput> keys_;
  std::unique_ptr<Display> display_;
  ToneQueue tones_;
  bool suspended_ = false;  // stopped: the terminal was handed back
};

}  // namespace kartovan
