// The Data Input Sequence: opens and reads the control point file, offers
// the Map Coordinate Conversion Sequence and ends with the data scan summary.
#pragma once

#include <string_view>

#include "points/control_point_loading.h"

namespace kartovan {

class Session;

inline constexpr std::string_view kTooManyPointsMessage = "Control points number more than 1000--only first 1000 used";
inline constexpr std::string_view kEmptyControlPointFileMessage = "ERROR--Input Control Point file empty";

// Throws EndRequest when the control point file holds no points.
void runDataInput(Session& session);

// The steps of the sequence that need no screen, for every caller:
// opening the file named by the control point filespec; the limits that
// hold when none are typed (-1E+32 and 1E+32); reading the points within
// the limits (each read a failing step), passing the header lines, and
// closing the file.
void openControlPointFile(Session& session);
void clearAreaOfInterest(ProgramState& state);
LoadResult readControlPointFile(Session& session);

}  // namespace kartovan
