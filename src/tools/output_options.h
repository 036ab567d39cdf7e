// What every subcommand that writes a file shares: the required "-o OUT",
// the refusal of an output that is the input itself, and the end of a run,
// when the outputs are renamed into place.
#pragma once

#include <functional>
#include <string>

#include "tools/command_table.h"
#include "tools/option_parser.h"

namespace kartovan {
class OutputFile;
}

namespace kartovan::tools {

struct ToolRun;

// The option spec of "-o". Constant-initialised in the header, so the
// option tables of other files that copy it never see it unset.
inline constexpr OptionSpec kOutputOption{"--output", "-o", 1, "FILE", "the file to write, complete or not at all", ""};

// The output path of "-o"; a UsageError when it is missing. Refuses an
// output that is the input file or one of `otherInputs` (the same name, or
// the same device and inode by another path or a link), and records the
// paths in `context`.
std::string outputPathFor(const ParsedOptions& options, const std::string& input, CommandContext& context,
                          const std::vector<std::string>& otherInputs = {});

// Refuses (a UsageError) writing `output` when it is one of the inputs in `context`.
void refuseOutputOverInputs(const std::string& output, const CommandContext& context);

// Ends a complete run: clears the progress line and commits the outputs;
// a failure to do so is a RunFailure naming the output. `beforeCommit`,
// when given, sees the first output closed and not yet in place.
void finishOutputs(ToolRun& run, const CommandContext& context,
                   const std::function<void(const OutputFile&)>& beforeCommit = {});

}  // namespace kartovan::tools
