/*
 * Reduces the accepted points to a minimum, maximum and range per axis, kept in the program state,
 * and prints them from there. runScanSummary has to scan before it prints, because the extent
 * lines read those stored fields.
 */
#include "points/scan_summary.h"

#include <string_view>

#include "dialogue/extent_line.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"
#include "fields/checked_real.h"

namespace kartovan {

namespace {

// The running bounds of one axis, which start crossed so that an ordinary first value replaces
// both.
struct Extremes {
  Real minimum = 1e32f;
  Real maximum = -1e32f;

  void take(Real value) {
    // Two separate tests, since one value can set both bounds: for 10, 5, 3 an else would leave
    // the maximum at -1e32.
    if (value < minimum) minimum = value;
    if (value > maximum) maximum = value;
  }
};

}  // namespace

void scanDataExtent(ProgramState& state) {
  Extremes x, y, z;
  for (std::size_t p = 1; p <= acceptedPointCount(state); ++p) {
    x.take(state.x[p]);
    y.take(state.y[p]);
    z.take(state.z[p]);
  }
  state.xMinimum = x.minimum;
  state.xMaximum = x.maximum;
  state.yMinimum = y.minimum;
  state.yMaximum = y.maximum;
  state.zMinimum = z.minimum;
  state.zMaximum = z.maximum;
  // Points at -1.5e38 and 1.5e38 make this overflow with error 6, after all six bounds are stored.
  state.xRange = checkedDifference(state.xMaximum, state.xMinimum);
  state.yRange = checkedDifference(state.yMaximum, state.yMinimum);
  state.zRange = checkedDifference(state.zMaximum, state.zMinimum);
}

void runScanSummary(Session& session) {
  ProgramState& state = session.state;
  scanDataExtent(state);

  OutputChannel& screen = session.screen;
  // After a projection this overwrites the "computing projected coordinates..." row.
  session.console.locateColumn(1);
  printRule(session, '-', 80);
  screen.printText("Results from Control Point Data Scan");
  screen.endLine();
  screen.endLine();
  screen.printText("Total number of control points scanned");
  screen.tab(60);
  screen.printText("=");
  screen.printNumber(state.acceptedCount);
  screen.endLine();
  screen.endLine();
  printExtentLine(session.screen, 'X', state.xMinimum, state.xMaximum, state.xRange);
  printExtentLine(session.screen, 'Y', state.yMinimum, state.yMaximum, state.yRange);
  printExtentLine(session.screen, 'Z', state.zMinimum, state.zMaximum, state.zRange);
  screen.endLine();
  screen.printText(std::string(80, '-'));
  bottomRowKeyWait(session);
}

}  // namespace kartovan
