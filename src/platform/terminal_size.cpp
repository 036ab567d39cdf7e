#include "platform/terminal_size.h"

#include <sys/ioctl.h>

#include "dialogue/console.h"

namespace kartovan {

std::optional<TerminalSize> terminalSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

bool holdsScreen(const TerminalSize& size) {
  return size.columns >= Console::kColumns && size.rows >= Console::kRows;
}

}  // namespace kartovan
