// The Map Coordinate Conversion Sequence: a selection screen for the
// projection, the central meridian prompt, and the conversion in place of
// every accepted control point from latitude and longitude in decimal
// degrees to plane coordinates in meters.
#pragma once

#include <string_view>

#include "fields/real.h"

namespace kartovan {

class Session;

// The option an answer to "Enter Option <1> = " names: 1 for the empty
// answer, otherwise its leading number (0 when there is none) rounded
// halves away from zero. Error 6 when the rounded number lies outside the
// 16-bit range. Only 1 and 2 are valid choices; the caller judges.
Integer projectionOptionFor(std::string_view answer);

// The two valid options: 1 Universal Transverse Mercator, 2 Polyconic.
bool isProjectionOption(Integer option);
inline constexpr std::string_view kInvalidProjectionMessage = "ERROR--Invalid choice--please choose again.";

// Replaces X and Y of every accepted point by its projected coordinates in
// meters, by the projection option and central meridian of the program
// state, as one failing step.
void projectControlPoints(Session& session);

// Runs the sequence on the accepted points and stores the projection option
// and central meridian. Leaves the cursor right behind "computing projected
// coordinates...", on the row that the data scan summary then overwrites.
void runCoordinateConversion(Session& session);

}  // namespace kartovan
