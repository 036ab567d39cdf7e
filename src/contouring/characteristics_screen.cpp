/*
 * Prints the contouring state on the session's screen in two separate steps: first the title,
 * extents and settings from the grid-save header, later the calculated levels. Both steps only
 * read the state, so the ranges must be computed before the first and the levels before the
 * second. The console is used just once, to place the cursor; the text itself goes out through the
 * screen channel.
 */
#include "contouring/characteristics_screen.h"

#include <string_view>

#include "dialogue/extent_line.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"

namespace kartovan {

namespace {

void printLine(OutputChannel& screen, std::string_view text) {
  screen.printText(text);
  screen.endLine();
}

// The labels passed in are padded to one length, so moving on to the next zone puts each value in
// the same column.
void printLevelLine(OutputChannel& screen, std::string_view label, Real value) {
  screen.printText(label);
  screen.nextZone();
  screen.printNumber(value);
  screen.endLine();
}

}  // namespace

void showCharacteristics(Session& session, int displayRow) {
  const ContouringState& c = session.state.contouring;
  OutputChannel& screen = session.screen;
  session.console.locate(displayRow, 1);
  printLine(screen, "Grid-save file characteristics");
  screen.endLine();
  printLine(screen, c.title);
  screen.endLine();
  // The ranges are taken from the state and not subtracted here, so a range beyond the real
  // numbers raises its error in computeContourRanges, before the display has begun.
  printExtentLine(screen, 'X', c.header.xMinimum, c.header.xMaximum, c.xRange);
  printExtentLine(screen, 'Y', c.header.yMinimum, c.header.yMaximum, c.yRange);
  printExtentLine(screen, 'Z', c.header.zMinimum, c.header.zMaximum, c.zRange);
  screen.endLine();
  screen.printText("Number of rows    = ");
  screen.printNumber(c.header.rows);
  screen.endLine();
  screen.printText("Number of columns = ");
  screen.printNumber(c.header.columns);
  // The line is still open after the column count, so the skip factor shares it from column 41.
  screen.tab(41);
  screen.printText("Column skip factor = ");
  screen.printNumber(c.header.skipFactor);
  screen.endLine();
  screen.printText("Search Radius     = ");
  screen.printNumber(c.header.searchRadius);
  screen.endLine();
  screen.endLine();
  screen.printText("Horizontal characters/inch = ");
  screen.printNumber(c.header.horizontalSpacing);
  screen.endLine();
  screen.printText("Vertical characters/inch   = ");
  screen.printNumber(c.header.verticalSpacing);
  screen.endLine();
  screen.endLine();
  printRule(session, '-', 80);
}

void showContourLevels(Session& session) {
  const ContouringState& c = session.state.contouring;
  printLevelLine(session.screen, "Calculated contour interval                         = ", c.levels.interval);
  printLevelLine(session.screen, "Calculated lowest contour value                     = ", c.levels.lowest);
  printLevelLine(session.screen, "Calculated highest contour value                    = ", c.levels.highest);
}

}  // namespace kartovan
