// A scripted terminal that also keeps the screen at every refresh: the
// moments the program shows its progress.
#pragma once

#include <vector>

#include "support/screen_text.h"
#include "support/scripted_terminal.h"

namespace kartovan {

class ScreenRecordingTerminal : public ScriptedTerminal {
 public:
  void refresh(const Console& console) override {
    ScriptedTerminal::refresh(console);
    screens.push_back(screenRows(console));
  }
  std::vector<ScreenRows> screens;
};

}  // namespace kartovan
