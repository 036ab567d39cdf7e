// What shows the console model to the user: an ANSI terminal, or a
// transcript when standard output is not a terminal.
#pragma once

#include "dialogue/console.h"

namespace kartovan {

class Display {
 public:
  virtual ~Display() = default;
  // Lets the display hear the console's events.
  virtual void attach(Console& /*console*/) {}
  // Brings what is shown up to date with the model.
  virtual void show(const Console& console) = 0;
  // Sounds the bell, where there is one.
  virtual void bell() = 0;
  // The program stops for a while: leaves the device as the run's end would.
  virtual void suspend() {}
  // What the device shows may have been disturbed (the program was stopped,
  // the window resized): the next show draws it whole.
  virtual void redraw() {}
  // The run is over: shows the model a last time and leaves the device
  // ready for whatever comes after the program.
  virtual void finish(const Console& console) = 0;
};

}  // namespace kartovan
