// The Map Coordinate Conversion Sequence: a selection screen for the
// projection, the central meridian prompt, and the conversion in place of
// every accepted control point from latitude and longitude in decimal
// degrees to plane coordinates in meters.
#pragma once

#include <string_view>

#include "dialogue/real.h"

namespace kartovan {

class Session;

// The option an answer to "Enter Option <1> = " names: 1 for the empty
// answer, otherwise its leading number (0 when there is none) rounded
// halves away from zero. Error 6 when the rounded number lies outside the
// 16-bit range. Only 1 and 2 are valid choices; the caller judges.
Integer projectionOptionFor(std::string_view answer);

// Runs the sequence on the accepted points and stores the projection option
// and central meridian. Leaves the cursor right behind "computing projected
// coordinates...", on the row that the data scan summary then overwrites.
void runCoordinateConversion(Session& session);

}  // namespace kartovan
