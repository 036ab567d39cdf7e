// kartovan-tools preview STREAM -o OUT.pdf|OUT.png [--dpi N] [--paper NAME]:
// a printer byte stream (what "LPT1:" gets, as `map --printer` writes it)
// printed on a virtual EPSON MX printer and drawn true to scale.
#pragma once

#include "tools/command_table.h"

namespace kartovan::tools {

const Command& previewCommand();

}  // namespace kartovan::tools
