// kartovan-tools map GRID -o MAP [--chars-per-panel N] [--printer]: the
// character map of a grid-save file, as the Contouring Sequence writes it
// to a file destination, or the bytes it sends to "LPT1:".
#pragma once

#include "tools/command_table.h"

namespace kartovan::tools {

const Command& mapCommand();

}  // namespace kartovan::tools
