// The subcommands of kartovan-tools and what they share: one option parser,
// one help layout, one mapping of failures to messages and exit statuses.
// A subcommand is one entry of the table: its name, operands, options and
// a run function that throws on failure (UsageError, RunFailure or the
// program's own ProgramError) and returns when its output is complete.
//
// Adding a subcommand: a `foo_command.{h,cpp}` beside the others with a
// `const Command& fooCommand()` (options as a static OptionSpec array,
// `kOutputOption` first when it writes a file; `outputPathFor` and a ToolRun
// whose outputs `finishOutputs` commits), and one entry in commandTable().
// A subcommand that needs an optional library is listed under that
// library's compile definition, so the program builds without it.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/option_parser.h"

namespace kartovan::tools {

// What a run function gets besides its options.
struct CommandContext {
  bool stderrIsTerminal = false;
  // Where warnings go (standard error) and where a report goes (standard
  // output); set by runCommandLine.
  std::ostream* err = nullptr;
  std::ostream* out = nullptr;
  // What the run's warnings begin with: "kartovan-tools SUBCOMMAND: ".
  std::string warningPrefix;
  // The files a failure names: the command sets them as it learns them.
  std::string inputPath;
  std::string outputPath;
  // Every file the run reads; no file it writes may be one of them.
  std::vector<std::string> inputPaths;
  // Whether standard output is a pipe its reader has closed: a run that
  // fails then ends quietly, as a broken pipe ends a program.
  bool (*outputPipeClosed)() = nullptr;
};

struct Command {
  std::string_view name;
  std::string_view synopsis;  // what follows the name in the usage line
  std::string_view summary;   // one line for the list of subcommands
  std::span<const OptionSpec> options;
  std::size_t operandCount;   // exactly this many operands
  void (*run)(const ParsedOptions& options, CommandContext& context);
  std::string_view details = {};  // more lines for the subcommand's help
};

// Every subcommand, in the order the help lists them.
std::span<const Command> commandTable();

// Runs a whole command line (the arguments after the program name): help,
// version, or one subcommand. Help and version go to `out`; every failure
// is one line on `err`. Returns the exit status.
int runCommandLine(std::span<const std::string> arguments, CommandContext& context, std::ostream& out,
                   std::ostream& err);

// The texts of --help, SUBCOMMAND --help and --version.
std::string programHelp();
std::string commandHelp(const Command& command);
std::string versionText();

}  // namespace kartovan::tools
