/*
 * Asks the terminal driver for the window size and compares it with the columns and rows the
 * console needs.
 */
#include "platform/terminal_size.h"

#include <sys/ioctl.h>

#include "dialogue/console.h"

namespace kartovan {

std::optional<TerminalSize> terminalSize(int fd) {
  winsize size{};
  // A terminal may answer with 0 for a size it does not know, so a returned size has both numbers
  // above zero.
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

bool holdsScreen(const TerminalSize& size) {
  return size.columns >= Console::kColumns && size.rows >= Console::kRows;
}

std::string smallTerminalMessage(const TerminalSize& size) {
  return "kartovan: this terminal is " + std::to_string(size.columns) + 'x' + std::to_string(size.rows) +
         "; the program needs at least " + std::to_string(Console::kColumns) + 'x' + std::to_string(Console::kRows);
}

}  // namespace kartovan
