// Running another program of the system without a shell: the program is
// found through the search path as execvp finds it, and gets exactly the
// argument vector given, so no text of the user's ever becomes a command
// line. Its standard error goes to /dev/null: a helper's messages would
// scramble the program's screen.
#pragma once

#include <chrono>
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
  // The program had not finished within its time and was stopped.
  bool timedOut = false;
};

// Runs `arguments` (the program's name first) with `input` on its standard
// input and its standard output on /dev/null, stopping it when it has not
// finished within `timeLimit`. Nothing when the program cannot be started
// (not found, not executable).
std::optional<ProgramExit> runWithInput(const std::vector<std::string>& arguments, std::string_view input,
                                        std::chrono::milliseconds timeLimit);

// Runs `arguments` with an empty standard input and collects its standard
// output, within `timeLimit`. Nothing when the program cannot be started.
std::optional<ProgramExit> runForOutput(const std::vector<std::string>& arguments, std::chrono::milliseconds timeLimit);

}  // namespace kartovan
