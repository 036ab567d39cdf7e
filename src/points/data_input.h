// The Data Input Sequence: opens and reads the control point file, offers
// the Map Coordinate Conversion Sequence and ends with the data scan summary.
#pragma once

namespace kartovan {

class Session;

// Throws EndRequest when the control point file holds no points.
void runDataInput(Session& session);

}  // namespace kartovan
