/*
 * Runs the dialogue that turns a control point file into points in the program state. runDataInput
 * opens the file, takes the map title and limits, loads the points, reports the counts, offers the
 * coordinate conversion and ends with the scan summary. The steps share session.state, and the
 * open file waits in session.files until readControlPointFile has read and closed it. The limits
 * must stand before the reading starts, because points are filtered as they are read.
 */
#include "points/data_input.h"

#include "dialogue/answers.h"
#include "dialogue/error_recovery.h"
#include "dialogue/run_control.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"
#include "points/control_point_loading.h"
#include "points/scan_summary.h"
#include "projection/coordinate_conversion.h"

namespace kartovan {

namespace {

void askAreaOfInterest(Session& session) {
  ProgramState& state = session.state;
  const bool wanted = askYesNoAt(session, "Do you want to enter Area of Interest Limits <N>", 60, false);
  // Reset on every run, whatever the answer.
  clearAreaOfInterest(state);
  // Declining leaves the wide limits just set, -1E+32 to 1E+32. After a yes all four are replaced,
  // and an answer of 0 to each keeps only points with X = 0 and Y = 0.
  if (!wanted) return;
  state.minimumX = askNumberAt(session, "Minimum acceptable X-value (latitude) <0.0>", 60);
  state.minimumY = askNumberAt(session, "Minimum acceptable Y-value (longitude) <0.0>", 60);
  state.maximumX = askNumberAt(session, "Maximum acceptable X-value (latitude) <0.0>", 60);
  state.maximumY = askNumberAt(session, "Maximum acceptable Y-vlaue (longitude) <0.0>", 60);
}

// The header line count is a real: a file may hold more than 32767 of them.
template <typename Count>
void printCount(Session& session, std::string_view label, Count count) {
  session.screen.printText(label);
  session.screen.tab(60);
  session.screen.printText("=");
  session.screen.printNumber(count);
  session.screen.endLine();
}

}  // namespace

void runDataInput(Session& session) {
  ProgramState& state = session.state;
  screenTitle(session, "Data Input Sequence");
  openControlPointFile(session);

  printLine(session, "Enter the title of this map");
  state.mapTitle = askText(session, "", PromptForm::kPlain);
  session.screen.endLine();
  askAreaOfInterest(session);

  const LoadResult loaded = readControlPointFile(session);
  if (loaded.end == LoadEnd::kLimitReached) {
    errorTone(session, kShortTone);
    printLine(session, kTooManyPointsMessage);
  }

  // Tests the points read, not those accepted: a file whose 20 points all lie outside the limits
  // goes on with 20 read and 0 accepted, while a file of header lines only ends here.
  if (state.readCount == 0) {
    errorTone(session, kShortTone);
    printLine(session, kEmptyControlPointFileMessage);
    throw EndRequest{};
  }

  // Header lines are counted on the row left empty above the counts, so a
  // file without them shows the screen unchanged.
  if (loaded.headerLines > 0) {
    printCount(session, "Header lines skipped", static_cast<Real>(loaded.headerLines));
  } else {
    session.screen.endLine();
  }
  printCount(session, "Total number of control points read", state.readCount);
  printCount(session, "Total number of control points accepted", state.acceptedCount);

  session.screen.endLine();
  if (askYesNoAt(session, "Do you want to use the Map Coordinate Conversion Sequence <N> ", 70, false)) {
    runCoordinateConversion(session);
  } else {
    session.screen.endLine();
  }

  runScanSummary(session);
}

void openControlPointFile(Session& session) {
  runStep(session, FailingStep::kOpenControlPointFile, [&] {
    session.files.controlPointFile = session.devices.fileSystem.openForReading(session.state.controlPointFilespec);
  });
}

void clearAreaOfInterest(ProgramState& state) {
  state.minimumX = -1e32f;
  state.minimumY = -1e32f;
  state.maximumX = 1e32f;
  state.maximumY = 1e32f;
}

LoadResult readControlPointFile(Session& session) {
  FieldReader reader(*session.files.controlPointFile);
  const LoadResult result = loadControlPoints(session.state, reader, [&] {
    // Checked before each point, so a long file can be interrupted between two reads.
    throwIfInterrupted();
    // Wraps a single point rather than the whole load, so a failure is tied to the read step. The
    // point, or nothing for a missing value, is handed back to the loader.
    return runStep(session, FailingStep::kReadControlPoint, [&] { return readControlPoint(reader); });
  });
  runStep(session, FailingStep::kCloseControlPointFile, [&] { session.files.controlPointFile->close(); });
  session.files.controlPointFile.reset();
  return result;
}

}  // namespace kartovan
