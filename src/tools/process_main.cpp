#include "tools/process_main.h"

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "platform/interrupt_signals.h"
#include "platform/standard_descriptors.h"
#include "tools/command_table.h"
#include "tools/exit_status.h"

namespace kartovan::tools {

int runCompanionProcess(int argc, char** argv) {
  // Before anything opens a file: a closed standard error would give its
  // number to the output file, and the messages would land in it.
  if (!openClosedStandardDescriptors()) return kRunFailed;
  installInterruptHandlers();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  CommandContext context;
  context.stderrIsTerminal = ::isatty(STDERR_FILENO) == 1;
  context.outputPipeClosed = standardOutputPipeClosed;
  int status = runCommandLine(arguments, context, std::cout, std::cerr);
  std::cout.flush();
  if (!std::cout && standardOutputPipeClosed()) status = kBrokenPipe;
  if (status == kBrokenPipe) {
    // Ended as a broken pipe ends a program, which is what the shell expects.
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    return status;
  }
  if (!std::cout) {
    std::cerr << "kartovan-tools: standard output could not be written\n";
    return kRunFailed;
  }
  return status;
}

}  // namespace kartovan::tools
