// The entry point of kartovan-tools, the companion of the interactive
// program for scripts: subcommands with named options, messages on
// standard error, an exit status a script can test.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "platform/interrupt_signals.h"
#include "platform/standard_descriptors.h"
#include "tools/command_table.h"
#include "tools/exit_status.h"

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard error would give its
  // number to the output file, and the messages would land in it.
  if (!kartovan::openClosedStandardDescriptors()) return kartovan::tools::kRunFailed;
  kartovan::installInterruptHandlers();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  kartovan::tools::CommandContext context;
  context.stderrIsTerminal = ::isatty(STDERR_FILENO) == 1;
  context.outputPipeClosed = kartovan::standardOutputPipeClosed;
  int status = kartovan::tools::runCommandLine(arguments, context, std::cout, std::cerr);
  std::cout.flush();
  if (!std::cout && kartovan::standardOutputPipeClosed()) status = kartovan::tools::kBrokenPipe;
  if (status == kartovan::tools::kBrokenPipe) {
    // Ended as a broken pipe ends a program, which is what the shell expects.
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    return status;
  }
  if (!std::cout) {
    std::cerr << "kartovan-tools: standard output could not be written\n";
    return kartovan::tools::kRunFailed;
  }
  return status;
}
