// The grid estimation of the Gridding Sequence: creates the grid-save file,
// estimates every node the skip factor selects, row by row from the top,
// writing each node record as it is computed, and keeps one progress line
// with the time of day up to date on the screen.
#pragma once

#include "gridding/grid_save.h"

namespace kartovan {

class Session;
struct ProgramState;

enum class EstimatorKind { kInverseDistance, kTrendSurface };

// The estimator the algorithm number selects: rounded halves away from
// zero, 3 is the trend surface and anything else inverse distance.
EstimatorKind estimatorFor(Real algorithmNumber);

// The header record of the grid-save file for the current program state.
GridSaveHeader gridSaveHeaderFor(const ProgramState& state);

// Estimates and writes the grid from the start line to the closing rule,
// then closes the grid-save file.
void runGridEstimation(Session& session);

}  // namespace kartovan
