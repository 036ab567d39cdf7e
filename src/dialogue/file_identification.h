// The File Identification Sequence: whether an existing grid-save file is
// to be contoured, the grid-save filespec and, for a run from control
// points, the control point filespec. It opens no file.
#pragma once

#include <string>
#include <string_view>

#include "dialogue/run_control.h"

namespace kartovan {

class Session;

// The refusal of a file name that cannot be used.
inline constexpr std::string_view kInvalidFilespecMessage = "ERROR--Invalid file specification--please respecify.";

// The error tone and kInvalidFilespecMessage on a line of its own.
void refuseFilespec(Session& session);

// True when `filespec` reaches the control point file named in this run, by
// its text or as the same file under another name. No name written to may
// reach it: the survey data would be lost.
bool namesControlPointFile(Session& session, const std::string& filespec);

enum class FileIdentificationResult { kExistingGridSaveFile, kControlPointFile };

// Runs the sequence from `entry`: its start (with the screen title), or one
// of the two resume points, entered below an error message without
// clearing the screen.
FileIdentificationResult runFileIdentification(Session& session, ResumePoint entry = ResumePoint::kStart);

}  // namespace kartovan
