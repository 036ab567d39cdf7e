/*
 * Dispatches a command line to one subcommand and turns the outcome into an exit status.
 * runCommandLine answers the program-wide options, looks the name up in commandTable and answers a
 * subcommand's --help; runCommand then parses the options, checks the operand count, runs the
 * command and maps each kind of exception to a message and status. The help texts are built from
 * the same table, so an entry added there is both runnable and listed.
 */
#include "tools/command_table.h"

#include <algorithm>
#include <exception>
#include <ostream>

#include "dialogue/program_version.h"
#include "dialogue/run_control.h"
#include "fields/program_error.h"
#include "tools/error_report.h"
#include "tools/exit_status.h"
#include "tools/gis_commands.h"
#include "tools/grid_command.h"
#include "tools/map_command.h"
#if KARTOVAN_WITH_CAIRO
#include "tools/picture_command.h"
#include "tools/preview_command.h"
#endif
#include "tools/tool_errors.h"
#include "tools/validate_command.h"

namespace kartovan::tools {

namespace {

constexpr std::string_view kProgram = "kartovan-tools";
#if KARTOVAN_WITH_CAIRO
constexpr bool kHasDrawingCommands = true;
#else
constexpr bool kHasDrawingCommands = false;
#endif

const OptionSpec kHelpOption{"--help", "", 0, "", "show this subcommand's options and exit", ""};

constexpr std::string_view kExitStatuses =
    "Exit status: 0 when the output file is complete, 1 when the run failed,\n"
    "2 when the command line was refused, 128 + N when signal N ended the run.\n";

// The name must match exactly. The pointer refers to the static table, so it stays valid after the
// call; null means no such subcommand.
const Command* findCommand(std::string_view name) {
  for (const Command& command : commandTable()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string optionLabel(const OptionSpec& option) {
  // Four blanks take the place of a short name such as "-x, ", so the long names line up.
  std::string label = option.shortName.empty() ? "    " : std::string(option.shortName) + ", ";
  label += option.name;
  if (!option.valueNames.empty()) {
    label += ' ';
    label += option.valueNames;
  }
  return label;
}

void appendOption(std::string& text, const OptionSpec& option) {
  // At least two blanks must separate label and help: a line of 32 characters, its indent
  // included, still shares the row, while one of 33 sends the help to the next.
  constexpr std::size_t kHelpColumn = 34;
  std::string line = "  ";
  line += optionLabel(option);
  // The help text starts at one column, on the next line for a long label.
  if (line.size() + 2 <= kHelpColumn) {
    line.append(kHelpColumn - line.size(), ' ');
  } else {
    line += '\n';
    line.append(kHelpColumn, ' ');
  }
  line += option.help;
  if (!option.byDefault.empty()) line += " (default: " + std::string(option.byDefault) + ")";
  text += line + "\n";
}

// Looks at the raw arguments before any parsing, so help is given even when operands are lacking
// or other options are wrong. After "--" the word counts as an operand.
bool asksForHelp(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") return false;
    if (argument == "--help") return true;
  }
  return false;
}

// A file failure names the file the failing step worked on.
std::string programErrorLine(const ProgramError& error, const CommandContext& context) {
  // The step stored in the error picks the path. Commands fill in these paths as they learn them,
  // so after an early failure the path may be empty and the message goes without it.
  const std::string& file = stepWritesOutput(error.step()) ? context.outputPath : context.inputPath;
  return (file.empty() ? std::string() : file + ": ") + describeProgramError(error);
}

// Handlers are tried in order, so the one for std::exception has to stay last: placed earlier, it
// would catch any of the specific types derived from it.
int runCommand(const Command& command, std::span<const std::string> arguments, CommandContext& context,
               std::ostream& err) {
  const std::string prefix = std::string(kProgram) + " " + std::string(command.name) + ": ";
  // Set before the run, so that the command's warnings begin like its failure line.
  context.warningPrefix = prefix;
  try {
    std::vector<OptionSpec> specs(command.options.begin(), command.options.end());
    specs.push_back(kHelpOption);
    const ParsedOptions options = parseOptions(arguments, specs);
    if (options.operands.size() != command.operandCount) {
      // Of several extra operands the last is named: with two expected, "a b c d" is reported by
      // 'd'.
      throw UsageError(options.operands.size() < command.operandCount ? "missing operand"
                                                                     : "extra operand '" + options.operands.back() + "'");
    }
    command.run(options, context);
    return kSucceeded;
  } catch (const UsageError& error) {
    err << prefix << error.what() << " (see '" << kProgram << " " << command.name << " --help')\n";
    return kUsageError;
  } catch (const RunFailure& error) {
    // Asked before anything is printed, since a run whose reader has gone ends without a message.
    // Where no function is set, the failure is reported as usual.
    if (context.outputPipeClosed != nullptr && context.outputPipeClosed()) return kBrokenPipe;
    err << prefix << error.what() << "\n";
    return kRunFailed;
  } catch (const ProgramError& error) {
    if (context.outputPipeClosed != nullptr && context.outputPipeClosed()) return kBrokenPipe;
    err << prefix << programErrorLine(error, context) << "\n";
    return kRunFailed;
  } catch (const Interrupted& interrupted) {
    err << prefix << "interrupted; no output was written\n";
    // Follows the shell convention for a run ended by a signal: SIGINT, number 2, gives 130.
    return 128 + interrupted.signal;
  } catch (const std::exception& error) {
    err << prefix << "internal error: " << error.what() << "\n";
    return kRunFailed;
  }
}

}  // namespace

// The table is static, built on the first call, so spans and pointers into it remain valid between
// calls. Its order is the order of the help.
std::span<const Command> commandTable() {
#if KARTOVAN_WITH_CAIRO
  static const Command table[] = {gridCommand(),    mapCommand(),     exportCommand(),
                                  contoursCommand(), previewCommand(), pictureCommand(), validateCommand()};
#else
  static const Command table[] = {gridCommand(), mapCommand(), exportCommand(), contoursCommand(), validateCommand()};
#endif
  return table;
}

std::string commandHelp(const Command& command) {
  // The full stop is added here because programHelp prints the same summary in its list without
  // one.
  std::string text = "Usage: " + std::string(kProgram) + " " + std::string(command.name) + " " +
                     std::string(command.synopsis) + "\n" + std::string(command.summary) + ".\n";
  if (!command.details.empty()) {
    text += '\n';
    text += command.details;
  }
  text += "\nOptions:\n";
  for (const OptionSpec& option : command.options) appendOption(text, option);
  appendOption(text, kHelpOption);
  return text;
}

std::string programHelp() {
  std::string text = "Usage: " + std::string(kProgram) + " SUBCOMMAND OPERANDS [options]\n" +
                     "       " + std::string(kProgram) + " --help | --version | SUBCOMMAND --help\n\n" +
                     "Grids and maps for scripts, with the same rules, files and bytes as the\n" +
                     "interactive kartovan. Each option is the answer typed at the matching\n" +
                     "question of the dialogue; an option left out takes the dialogue's default.\n\n" +
                     "Subcommands:\n";
  for (const Command& command : commandTable()) {
    std::string name(command.name);
    // Leaves at least two blanks before the summary: a name of 3 characters is padded to 10, one
    // of 9 to 11.
    name.resize(std::max<std::size_t>(name.size() + 2, 10), ' ');
    text += "  " + name + std::string(command.summary) + "\n";
  }
  for (const Command& command : commandTable()) {
    text += '\n';
    text += commandHelp(command);
  }
  if (!kHasDrawingCommands) text += "\nBuilt without cairo: no preview and picture subcommands.\n";
  text += "\n" + std::string(kExitStatuses);
  return text;
}

std::string versionText() { return std::string(kProgram) + " " + std::string(kProgramVersion) + "\n"; }

int runCommandLine(std::span<const std::string> arguments, CommandContext& context, std::ostream& out,
                   std::ostream& err) {
  if (arguments.empty()) {
    err << kProgram << ": missing subcommand (see '" << kProgram << " --help')\n";
    return kUsageError;
  }
  // The streams must be in the context before a command runs, because commands write their
  // warnings and reports through it.
  context.err = &err;
  context.out = &out;
  const std::string& first = arguments.front();
  if (first == "--help") {
    out << programHelp();
    return kSucceeded;
  }
  if (first == "--version") {
    out << versionText();
    return kSucceeded;
  }
  const Command* command = findCommand(first);
  if (command == nullptr) {
    // A drawing command left out of this build gets its own message, so that the user does not
    // take the name for a typing error.
    if (!kHasDrawingCommands && (first == "preview" || first == "picture")) {
      err << kProgram << ": '" << first << "' draws with cairo, and this kartovan-tools was built without it\n";
      return kUsageError;
    }
    err << kProgram << ": unknown subcommand '" << first << "' (see '" << kProgram << " --help')\n";
    return kUsageError;
  }
  const std::span<const std::string> rest = arguments.subspan(1);
  if (asksForHelp(rest)) {
    out << commandHelp(*command);
    return kSucceeded;
  }
  return runCommand(*command, rest, context, err);
}

}  // namespace kartovan::tools
