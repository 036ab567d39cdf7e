// The failures kartovan-tools reports itself, besides the program's own
// errors (ProgramError): a refused command line, and a run that cannot go
// on for a reason the program tells in words (an empty control point file).
#pragma once

#include <stdexcept>
#include <string>

namespace kartovan::tools {

// The command line is refused: exit status 2. The text names the option.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The run failed: exit status 1. The text names the file and what is wrong.
class RunFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kartovan::tools
