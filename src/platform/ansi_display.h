// The console model drawn on an ANSI terminal in its top-left 80 x 25 cells.
// Each refresh sends only the cells that changed since the last one, then
// places the cursor where the model has it. The normal screen is used, not
// the alternate one, so the last screen stays visible after the program
// ends; the end leaves the cursor below what was drawn.
#pragma once

#include <array>
#include <string>

#include "platform/display.h"

namespace kartovan {

class AnsiDisplay : public Display {
 public:
  explicit AnsiDisplay(int fd) : fd_(fd) {}

  void show(const Console& console) override;
  void bell() override;
  void finish(const Console& console) override;

  // The bytes that bring the terminal from what was drawn before to
  // `console`; the first call clears the terminal's screen.
  std::string render(const Console& console);
  // The bytes that end the run: attributes off, the cursor at column 1 of
  // the row after the last row that holds anything.
  std::string closing() const;

 private:
  void renderRow(const Console& console, int row, std::string& out);

  int fd_;
  bool drawn_ = false;
  unsigned long revision_ = 0;
  std::array<std::string, Console::kRows + 1> shown_;  // rows 1 to 25 as drawn
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
};

}  // namespace kartovan
