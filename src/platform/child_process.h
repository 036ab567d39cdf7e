// Running another program of the system without a shell: the program is
// found through the search path as execvp finds it, and gets exactly the
// argument vector given, so no text of the user's ever becomes a command
// line. Its standard error goes to /dev/null: a helper's messages would
// scramble the program's screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartovan {

struct ProgramExit {
  // The exit status, or nothing when a signal ended the program.
  std::optional<int> status;
  // Its standard output, when it was asked for.
  std::string output;
};

// Runs `arguments` (the program's name first) with `input` on its standard
// input and its standard output on /dev/null. Nothing when the program
// cannot be started (not found, not executable).
std::optional<ProgramExit> runWithInput(const std::vector<std::string>& arguments, std::string_view input);

// Runs `arguments` with an empty standard input and collects its standard
// output. Nothing when the program cannot be started.
std::optional<ProgramExit> runForOutput(const std::vector<std::string>& arguments);

}  // namespace kartovan
