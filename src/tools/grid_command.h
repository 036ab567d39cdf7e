// kartovan-tools grid POINTS -o GRID [options]: the Gridding of a control
// point file into a grid-save file, each option the answer to one question
// of the Data Input and Gridding Sequences.
#pragma once

#include <span>
#include <string>

#include "tools/command_table.h"

namespace kartovan {
class Session;
}

namespace kartovan::tools {

const Command& gridCommand();

// The options of grid but -o: the answers to the questions of the Data
// Input and Gridding Sequences, and the fields of a GIS point source.
std::span<const OptionSpec> gridAnswerOptions();

// What grid does before it writes a node: reads and judges those answers
// (a UsageError for a refused one), loads the points of `points` and sets
// the geometry and the estimator in the session's program state.
void prepareGridState(const ParsedOptions& options, const std::string& points, Session& session,
                      const CommandContext& context);

}  // namespace kartovan::tools
