/*
 * Runs the contouring steps in their fixed order: read the grid-save file, compute and show ranges
 * and levels, ask for the destination, then draw and finish the map. The steps pass their results
 * on through the session's contouring state, so each relies on those before it.
 */
#include "contouring/contouring_sequence.h"

#include "contouring/characteristics_screen.h"
#include "contouring/contour_levels.h"
#include "contouring/destination_dialogue.h"
#include "contouring/grid_scan.h"
#include "contouring/map_channel.h"
#include "contouring/map_panels.h"
#include "dialogue/error_recovery.h"
#include "dialogue/run_control.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"

namespace kartovan {

void computeContourRanges(ContouringState& c) {
  c.xRange = checkedReal(c.header.xMaximum - c.header.xMinimum);
  c.yRange = checkedReal(c.header.yMaximum - c.header.yMinimum);
  c.zRange = checkedReal(c.header.zMaximum - c.header.zMinimum);
}

void computeContourLevels(ContouringState& c) {
  c.levels = contourLevels(c.header.zMinimum, c.zRange);
  c.classCount = kContourClassCount;
}

void runContouring(Session& session) {
  ContouringState& contouring = session.state.contouring;
  screenTitle(session, "Contouring Sequence");
  // Noted before the file is read, because a scan prints its message from here and the
  // characteristics are then written over it.
  const int displayRow = session.console.row();
  if (!readGridSaveFile(session)) throw EndRequest{};

  // The ranges wait until the file is read, since a scan may have widened the Z limits of the
  // header.
  runStep(session, FailingStep::kContourLevels, [&] { computeContourRanges(contouring); });
  showCharacteristics(session, displayRow);
  // Computed after the display, so the characteristics are already on the screen when a zero Z
  // range raises its error.
  runStep(session, FailingStep::kContourLevels, [&] { computeContourLevels(contouring); });
  showContourLevels(session);
  session.screen.endLine();

  chooseDestination(session);
  OutputChannel& map = openMapChannel(session);
  if (drawMap(session, map) == MapOutcome::kGridSaveFileEnded) throw EndRequest{};
  finishMap(session);
}

}  // namespace kartovan
