#include "tools/map_command.h"

#include <string>

#include "contouring/destination_dialogue.h"
#include "contouring/map_channel.h"
#include "contouring/map_panels.h"
#include "dialogue/error_recovery.h"
#include "fields/program_error.h"
#include "tools/contour_levels_of_grid.h"
#include "tools/error_report.h"
#include "tools/option_answers.h"
#include "tools/output_options.h"
#include "tools/tool_devices.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

namespace {

const OptionSpec kMapOptions[] = {
    kOutputOption,
    {"--chars-per-panel", "", 1, "N", "the widest panel line; below 1 means 80", "80"},
    {"--printer", "", 0, "", "the bytes \"LPT1:\" gets: set-up, map, reset", "a text file"},
};

constexpr std::string_view kMapDetails =
    "The file is byte for byte the map the interactive program writes to a file\n"
    "destination (or, with --printer, sends to the line printer).\n";

// An absent option gives the default. A given one can fail twice: integerAnswer throws for text
// that is no integer, and judgeCharactersPerPanel returns nothing for an integer the question does
// not take.
Integer charactersPerPanelOf(const ParsedOptions& options) {
  const std::optional<std::string> value = options.value("--chars-per-panel");
  if (!value) return kDefaultCharactersPerPanel;
  const std::optional<Integer> accepted = judgeCharactersPerPanel(integerAnswer("--chars-per-panel", *value));
  if (!accepted) refuseAnswer("--chars-per-panel", *value, kCharactersPerPanelRefusedMessage);
  return *accepted;
}

// The printer, or the output file: named as given, even when the name is a
// device's in the dialogue.
MapDestination destinationFor(const std::string& output, bool printer) {
  if (printer) return {MapDestination::Kind::kPrinter, {}};
  return {MapDestination::Kind::kFile, output};
}

// What the companion's other subcommands would refuse the file for.
std::string damageOf(const std::string& grid) {
  try {
    return gridSaveDamage(grid).value_or("");
  } catch (const ProgramError&) {
    // The dialogue's reading meets it too and reports it as its own.
    return "";
  }
}

void runMap(const ParsedOptions& options, CommandContext& context) {
  const std::string& grid = options.operands[0];
  const std::string output = outputPathFor(options, grid, context);
  const Integer charactersPerPanel = charactersPerPanelOf(options);
  const bool printer = options.has("--printer");

  // Read as the dialogue reads it, byte for byte; what the other
  // subcommands refuse is told on one line once the map is written (a
  // failing run tells its own failure).
  const std::string damage = damageOf(grid);
  ToolRun run(false, output);
  Session& session = run.session;
  ContouringState& contouring = session.state.contouring;
  readGridAndLevels(session, grid);

  contouring.destination = destinationFor(output, printer);
  contouring.charactersPerPanel = charactersPerPanel;
  OutputChannel& map = openMapChannel(session);
  if (drawMap(session, map) == MapOutcome::kGridSaveFileEnded) {
    throw RunFailure(grid + ": " + messageWords(kGridSaveInternalErrorMessage));
  }
  finishMap(session);
  finishOutputs(run, context);
  if (!damage.empty() && context.err != nullptr) {
    *context.err << "kartovan-tools map: " << grid << ": warning: " << damage
                 << "; the map shows the file as the interactive program reads it\n";
  }
}

}  // namespace

const Command& mapCommand() {
  static const Command command{"map", "GRID -o MAP [--chars-per-panel N] [--printer]",
                               "Draw the character map of a grid-save file into a file", kMapOptions, 1, runMap,
                               kMapDetails};
  return command;
}

}  // namespace kartovan::tools
