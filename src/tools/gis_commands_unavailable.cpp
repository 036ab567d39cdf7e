// The GDAL subcommands of a kartovan-tools built without GDAL.
#ifndef KARTOVAN_WITH_GDAL

#include "tools/gis_commands.h"
#include "tools/output_options.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

namespace {

// Serves as the run function of both commands. A build without GDAL is no mistake in the command
// line, so the throw is a RunFailure and not a UsageError.
void refuseWithoutGdal(const ParsedOptions&, CommandContext&) {
  throw RunFailure("this kartovan-tools was built without GDAL (install libgdal-dev and build again)");
}

// Any options are taken so that the refusal, not the parser, answers.
const OptionSpec kNoOptions[] = {kOutputOption};

}  // namespace

// Keeps the name export in the command table, so a call meets the reason for the refusal instead
// of an unknown command.
const Command& exportCommand() {
  static const Command command{"export", "GRID -o OUT", "Not built: needs GDAL", kNoOptions, 1, refuseWithoutGdal};
  return command;
}

const Command& contoursCommand() {
  static const Command command{"contours", "GRID -o OUT", "Not built: needs GDAL", kNoOptions, 1, refuseWithoutGdal};
  return command;
}

bool hasGdal() { return false; }

std::vector<std::string> gisSourceFiles(const std::string&) { return {}; }

// Throws whatever the destination, so a validation that asks for a residuals file ends at this
// check, before its work.
void checkResidualOutput(const ParsedOptions&, const std::string& destination) {
  throw RunFailure(destination + ": writing residuals needs GDAL; this kartovan-tools was built without it");
}

// The check throws, so a caller does not get back from here believing that a file was written.
void writeResidualOutput(const ParsedOptions& options, const std::string& destination, const ResidualColumns&,
                         const GridSaveHeader&, const std::string&, const std::vector<std::string>&) {
  checkResidualOutput(options, destination);
}

}  // namespace kartovan::tools

#endif
