// kartovan-tools grid POINTS -o GRID [options]: the Gridding of a control
// point file into a grid-save file, each option the answer to one question
// of the Data Input and Gridding Sequences.
#pragma once

#include <span>
#include <string>

#include "tools/command_table.h"
#include "tools/point_reading.h"

namespace kartovan {
class Session;
}

namespace kartovan::tools {

const Command& gridCommand();

// The options of grid but -o: the answers to the questions of the Data
// Input and Gridding Sequences, and the options of the point reader.
std::span<const OptionSpec> gridAnswerOptions();

// What grid does before it writes a node: reads and judges those answers
// (a UsageError for a refused one), reads the points of `points` through
// the point reader and sets the geometry and the estimator in the
// session's program state. Returns what the reader says of the points.
PointsRead prepareGridState(const ParsedOptions& options, const std::string& points, Session& session,
                            const CommandContext& context);

}  // namespace kartovan::tools
