// kartovan-tools picture GRID -o OUT.png|OUT.svg|OUT.pdf [--points FILE]
// [--dpi N] [--no-lines]: a colour map of a grid-save file.
#pragma once

#include "tools/command_table.h"

namespace kartovan::tools {

const Command& pictureCommand();

}  // namespace kartovan::tools
