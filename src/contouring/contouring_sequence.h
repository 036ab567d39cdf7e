// The Contouring Sequence: contour levels from the grid-save file, the map
// destination, the character map in panels with its legend, and the finish.
#pragma once

namespace kartovan {

class Session;
struct ContouringState;

// Throws EndRequest after the message of a grid-save file that is empty or
// ends before the map is complete: the run ends on that error.
void runContouring(Session& session);

// The steps of the sequence after the header is read that need no screen:
// the X, Y and Z ranges (error 6 beyond the real range), then the contour
// interval, the lowest and the highest contour value (error 11 for a Z
// range of zero).
void computeContourRanges(ContouringState& contouring);
void computeContourLevels(ContouringState& contouring);

}  // namespace kartovan
