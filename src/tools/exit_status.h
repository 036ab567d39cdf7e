// The exit statuses of kartovan-tools, the contract with the scripts that
// call it. A signal that ends a run gives 128 + the signal, as shells expect.
#pragma once

namespace kartovan::tools {

inline constexpr int kSucceeded = 0;   // the output file is complete
inline constexpr int kRunFailed = 1;   // a file, a device or a computation failed
inline constexpr int kUsageError = 2;  // the command line was refused
// Standard output's reader went away: the run ends as SIGPIPE ends a program.
inline constexpr int kBrokenPipe = 128 + 13;

}  // namespace kartovan::tools
