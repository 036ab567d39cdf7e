/*
 * Loads a grid-save file into the session's contouring state and computes its contour ranges and
 * levels, ready for drawing.
 */
#include "tools/contour_levels_of_grid.h"

#include "contouring/contouring_sequence.h"
#include "contouring/grid_scan.h"
#include "dialogue/error_recovery.h"
#include "dialogue/session.h"
#include "tools/error_report.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

void readGridAndLevels(Session& session, const std::string& grid) {
  ContouringState& contouring = session.state.contouring;
  // The reader takes only the session, so the file name has to be stored there before the call.
  session.state.gridSaveFilespec = grid;
  if (!readGridSaveFile(session)) throw RunFailure(grid + ": " + messageWords(kEmptyGridSaveMessage));
  runStep(session, FailingStep::kContourLevels, [&] { computeContourRanges(contouring); });
  runStep(session, FailingStep::kContourLevels, [&] { computeContourLevels(contouring); });
}

}  // namespace kartovan::tools
