// The console model drawn on an ANSI terminal in its top-left 80 x 25 cells.
// Each refresh sends only the cells that changed since the last one, then
// places the cursor where the model has it. The normal screen is used, not
// the alternate one, so the last screen stays visible after the program
// ends; the end leaves the cursor below what was drawn.
//
// Rows 1 to 24 are the terminal's scroll region, so row 25 stays in place.
// Each time the model scrolls, the row leaving the top is drawn on row 1 as
// it stood and the region is scrolled by a line feed at its bottom: the
// terminal keeps that row in its scrollback, in order, as terminals do for
// a region that begins at the top of the screen, in a taller terminal too.
//
// A terminal smaller than 80 x 25 shows a message instead of the screen
// until it is large enough again; the screen is then drawn whole. A
// terminal made taller may take rows it scrolled into its scrollback back
// onto the top of the screen, as tmux does (not those a whole-screen clear
// put there): as many as the program scrolled out, up to the growth, are
// scrolled out again before the screen is drawn, so the scrollback keeps
// them.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/terminal_size.h"

namespace kartovan {

class AnsiDisplay : public Display, private ConsoleObserver {
 public:
  explicit AnsiDisplay(int fd) : fd_(fd) {}

  void attach(Console& console) override;
  void show(const Console& console) override;
  void bell() override;
  void suspend() override;
  void redraw() override;
  void finish(const Console& console) override;

  // The bytes that bring the terminal from what was drawn before to
  // `console`; the first call clears the terminal's screen.
  std::string render(const Console& console);
  // The terminal now has `size` (nothing: unknown) and what it shows is not
  // known: the bytes that blank the screen, or that show the message when
  // the size is too small. The next render draws the whole model.
  std::string resized(std::optional<TerminalSize> size);
  // The size the terminal had when the first screen was drawn.
  void setSize(std::optional<TerminalSize> size) { size_ = size; }
  // The bytes that end the run: attributes off, the whole screen as the
  // scroll region again, the cursor at column 1 of the row after the last
  // row that holds anything.
  std::string closing() const;

 private:
  void rowFinished(const std::string&) override {}
  void screenCleared() override {}
  void rowScrolledOff(const std::string& text) override;

  void renderRow(int row, const std::string& text, std::string& out);

  int fd_;
  bool drawn_ = false;
  bool tooSmall_ = false;
  bool stale_ = false;
  std::optional<TerminalSize> size_;  // as last known
  long rowsScrolledOut_ = 0;  // the model may differ from what was drawn at the same revision
  unsigned long revision_ = 0;
  std::string scrolled_;  // the bytes that took scrolled rows out, not yet sent
  std::array<std::string, Console::kRows + 1> shown_;  // rows 1 to 25 as drawn
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
};

}  // namespace kartovan
