/*
 * Handles a subcommand's output at both ends of its run. outputPathFor takes the name from the
 * options, records the paths in the context and refuses an output that is also an input.
 * finishOutputs commits the files once the work is done, and names context.outputPath if that
 * fails.
 */
#include "tools/output_options.h"

#include "dialogue/run_control.h"
#include "fields/program_error.h"
#include "tools/error_report.h"
#include "tools/tool_devices.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

std::string outputPathFor(const ParsedOptions& options, const std::string& input, CommandContext& context,
                          const std::vector<std::string>& otherInputs) {
  const std::optional<std::string> output = options.value(kOutputOption.name);
  if (!output) throw UsageError("missing -o FILE");
  if (output->empty()) throw UsageError("-o: the output name is empty");
  // The context must be filled before the check below, which reads its input paths from there.
  context.inputPath = input;
  context.outputPath = *output;
  context.inputPaths = {input};
  context.inputPaths.insert(context.inputPaths.end(), otherInputs.begin(), otherInputs.end());
  refuseOutputOverInputs(*output, context);
  return *output;
}

void refuseOutputOverInputs(const std::string& output, const CommandContext& context) {
  PosixFileSystem files;
  for (const std::string& input : context.inputPaths) {
    if (!files.sameFile(input, output)) continue;
    // The main input needs no name in the message; another input is named so the user can tell
    // which one clashes.
    if (input == context.inputPath) throw UsageError("the output '" + output + "' is the input file itself");
    throw UsageError("the output '" + output + "' is the input file '" + input + "'");
  }
}

void finishOutputs(ToolRun& run, const CommandContext& context,
                   const std::function<void(const OutputFile&)>& beforeCommit) {
  run.terminal.endProgress();
  // A signal that came after the last row still means the run was stopped.
  throwIfInterrupted();
  // The interrupt check stays outside this try, so what it throws is not reworded as an output
  // failure. A ProgramError from beforeCommit is reworded like one from the commit.
  try {
    if (beforeCommit) {
      // With no output registered, beforeCommit is not called.
      if (OutputFile* first = run.fileSystem.firstOutput()) {
        first->close();
        beforeCommit(*first);
      }
    }
    run.fileSystem.commitOutputs();
  } catch (const ProgramError& error) {
    throw RunFailure(context.outputPath + ": " + describeProgramError(error));
  }
}

}  // namespace kartovan::tools
