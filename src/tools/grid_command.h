// kartovan-tools grid POINTS -o GRID [options]: the Gridding of a control
// point file into a grid-save file, each option the answer to one question
// of the Data Input and Gridding Sequences.
#pragma once

#include "tools/command_table.h"

namespace kartovan::tools {

const Command& gridCommand();

}  // namespace kartovan::tools
