/*
 * Reads the title and header of the grid-save file into the contouring state and, for algorithm
 * numbers from 2.5 up, runs on through the node records to widen the header's Z range in place.
 * The open file sits in session.files.gridSaveInput until closeGridSaveFile resets it, and file
 * operations go through runStep, which is told the step that may fail.
 */
#include "contouring/grid_scan.h"

#include "dialogue/error_recovery.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"
#include "fields/field_reader.h"
#include "grid_save/grid_save.h"
#include "grid_save/node_record_reader.h"

namespace kartovan {

bool scansNodeValues(Real algorithmNumber) { return algorithmNumber >= 2.5f; }

// Expects zMinimum <= zMaximum, so that one value cannot lie beyond both ends: with 10 to 90, a
// value of 95 moves only the maximum.
void widenZRange(Real& zMinimum, Real& zMaximum, Real value) {
  if (value < zMinimum) {
    zMinimum = value;
  } else if (value > zMaximum) {
    zMaximum = value;
  }
}

void storeHeader(ContouringState& contouring, const GridSaveTitleAndHeader& read) {
  contouring.title = read.title;
  contouring.header = read.header;
}

namespace {

void closeGridSaveFile(Session& session) {
  runStep(session, FailingStep::kCloseGridSaveAfterScan, [&] {
    // The pointer is tested first because there may be no open file to close.
    if (session.files.gridSaveInput) session.files.gridSaveInput->close();
  });
  session.files.gridSaveInput.reset();
}

// Every node value widens the Z range; the node count is not looked at.
void scanNodeValues(Session& session, FieldReader& reader) {
  ContouringState& contouring = session.state.contouring;
  session.screen.printText("scanning grid-save file...");
  NodeRecordReader nodes(reader);
  for (;;) {
    // The end is looked for only between records. A file without nodes leaves the header's range
    // unchanged.
    const bool ended = runStep(session, FailingStep::kScanGridSave, [&] { return reader.atEnd(); });
    if (ended) return;
    const NodeRecord node = runStep(session, FailingStep::kScanGridSave, [&] { return nodes.read(); });
    widenZRange(contouring.header.zMinimum, contouring.header.zMaximum, node.value);
  }
}

}  // namespace

bool readGridSaveFile(Session& session) {
  runStep(session, FailingStep::kOpenGridSaveFileForReading, [&] {
    session.files.gridSaveInput = session.devices.fileSystem.openForReading(session.state.gridSaveFilespec);
  });
  FieldReader reader(*session.files.gridSaveInput);

  // Asked before the header is read, so that an empty file gets its own message and a false return
  // instead of failing in the header step.
  const bool empty = runStep(session, FailingStep::kReadGridSaveHeader, [&] { return reader.atEnd(); });
  if (empty) {
    errorTone(session, kShortTone);
    session.screen.printText(kEmptyGridSaveMessage);
    session.screen.endLine();
    closeGridSaveFile(session);
    return false;
  }

  storeHeader(session.state.contouring,
              runStep(session, FailingStep::kReadGridSaveHeader, [&] { return readGridSaveHeader(reader); }));
  // The scan carries on with the same reader, just behind the header, so it has to come before the
  // file is closed.
  if (scansNodeValues(session.state.contouring.header.algorithmNumber)) scanNodeValues(session, reader);
  closeGridSaveFile(session);
  return true;
}

}  // namespace kartovan
