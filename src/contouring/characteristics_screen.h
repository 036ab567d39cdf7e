// The "Grid-save file characteristics" display and the three calculated
// contour level lines of the Contouring Sequence's screen.
#pragma once

namespace kartovan {

class Session;

// Writes the display from column 1 of `displayRow`, covering the scanning
// message, down to its rule of 80 "-".
void showCharacteristics(Session& session, int displayRow);

// The contour interval, lowest and highest contour value, each behind its
// 54-character label in the print zone at column 57.
void showContourLevels(Session& session);

}  // namespace kartovan
