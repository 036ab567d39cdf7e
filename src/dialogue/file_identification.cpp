/*
 * Asks for the file names of a run and stores them in the session state, repeating a question
 * until its answer is usable. The grid-save name is stored first, because the control point answer
 * is compared with it. An entry at the control point question skips the first part and so relies
 * on the grid-save name already in the state.
 */
#include "dialogue/file_identification.h"

#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"

namespace kartovan {

void refuseFilespec(Session& session) {
  errorTone(session, kLongTone);
  printLine(session, kInvalidFilespecMessage);
}

bool namesControlPointFile(Session& session, const std::string& filespec) {
  const std::string& controlPointFile = session.state.controlPointFilespec;
  // Until a control point file is named nothing can match, and the file system is not asked.
  return !controlPointFile.empty() && session.devices.fileSystem.sameFile(filespec, controlPointFile);
}

namespace {

std::string askGridSaveSpec(Session& session) {
  for (;;) {
    session.screen.endLine();
    std::string spec = askTextAt(session, "Enter filespec of Grid-save file", 60, ": ");
    if (!spec.empty()) return spec;
    refuseFilespec(session);
  }
}

// The control point file must not be the grid-save file, which gridding
// replaces: the survey data would be lost.
std::string askControlPointSpec(Session& session, bool emptyLineFirst) {
  for (;;) {
    if (emptyLineFirst) session.screen.endLine();
    // Only the first question may go without the line ending; one repeated after a refusal has it.
    emptyLineFirst = true;
    std::string spec = askTextAt(session, "Enter filespec of Control Point file", 60, ": ");
    if (!spec.empty() && !session.devices.fileSystem.sameFile(spec, session.state.gridSaveFilespec)) return spec;
    refuseFilespec(session);
  }
}

}  // namespace

FileIdentificationResult runFileIdentification(Session& session, ResumePoint entry) {
  if (entry != ResumePoint::kControlPointFileQuestion) {
    if (entry == ResumePoint::kStart) screenTitle(session, "File Identification Sequence");
    const bool existing = askYesNoAt(session, "Do you have an existing grid-save file <N>", 60, false);
    session.state.gridSaveFilespec = askGridSaveSpec(session);
    // This return leaves any control point name in the state as it was.
    if (existing) return FileIdentificationResult::kExistingGridSaveFile;
  }
  session.state.controlPointFilespec =
      askControlPointSpec(session, entry != ResumePoint::kControlPointFileQuestion);
  return FileIdentificationResult::kControlPointFile;
}

}  // namespace kartovan
