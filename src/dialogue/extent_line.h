// The line that shows one coordinate's extent on the scan summary and the
// grid-save characteristics: "X-minimum = " and its value, then
// "X-maximum = " and "X-range = " in the print zones after columns 25 and 50.
#pragma once

#include "dialogue/output_channel.h"
#include "fields/real.h"

namespace kartovan {

void printExtentLine(OutputChannel& screen, char axis, Real minimum, Real maximum, Real range);

}  // namespace kartovan
