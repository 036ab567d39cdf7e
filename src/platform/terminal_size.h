// The size of the terminal on a file descriptor.
#pragma once

#include <optional>
#include <string>

namespace kartovan {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// Nothing when `fd` is not a terminal or the terminal does not tell its size.
std::optional<TerminalSize> terminalSize(int fd);

// True when the size holds the 80 x 25 screen.
bool holdsScreen(const TerminalSize& size);

// What the program says in a terminal of `size` too small for the screen.
std::string smallTerminalMessage(const TerminalSize& size);

}  // namespace kartovan
