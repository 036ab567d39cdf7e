// The grid estimation of the Gridding Sequence: creates the grid-save file,
// estimates every node the skip factor selects, row by row from the top,
// writing each node record in order, and keeps one progress line with the
// time of day up to date on the screen.
#pragma once

#include <cstddef>
#include <optional>

#include "grid_save/grid_save.h"
#include "grid_save/row_layout.h"
#include "gridding/lane_kernel.h"
#include "gridding/node_estimator.h"

namespace kartovan {

class Session;
struct ProgramState;

// How the nodes are computed. The file, the screen and every error are the
// same whichever is chosen; only the speed differs.
struct EstimationMethod {
  // The one-node loop on this thread, node after node: the reference.
  bool oneNodeLoop = false;
  // Threads computing rows ahead of the writer; none computes each row on
  // this thread just before it is written. Unset: chosen from the size of
  // the grid and the number of processors.
  std::optional<std::size_t> threads;
  // The lane kernel of the inverse-distance rows; unset: the fastest this
  // processor runs.
  std::optional<LaneKernel> kernel;
  // An index of the points for the radius search, built where it pays (many
  // points, a radius small beside the extent) and always for the search
  // options; off, every node looks at every point.
  bool pointIndex = false;
};

// The header record of the grid-save file for the current program state.
GridSaveHeader gridSaveHeaderFor(const ProgramState& state);

// The node layout of the grid's rows for the current program state.
RowLayout rowLayoutFor(const ProgramState& state);

// Estimates and writes the grid from the start line to the closing rule,
// then closes the grid-save file.
void runGridEstimation(Session& session, const EstimationMethod& method = {});

}  // namespace kartovan
