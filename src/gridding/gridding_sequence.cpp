/*
 * Runs the gridding steps in order on one shared session.
 */
#include "gridding/gridding_sequence.h"

#include "gridding/algorithm_dialogue.h"
#include "gridding/grid_estimation.h"
#include "gridding/map_geometry.h"

namespace kartovan {

void runGridding(Session& session) {
  runMapGeometryDialogue(session);
  runAlgorithmDialogue(session);
  // Comes last because it reads the algorithm choice stored in the session state.
  runGridEstimation(session);
}

}  // namespace kartovan
