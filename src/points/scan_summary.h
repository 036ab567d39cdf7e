// The data scan summary that ends the Data Input Sequence: the extent of the
// accepted control points (smallest and largest X, Y and Z, and the three
// ranges), shown under "Results from Control Point Data Scan".
#pragma once

#include "dialogue/program_state.h"

namespace kartovan {

class Session;

// Stores the data extent of positions 1 to the accepted count. Starts from
// 1E+32 and -1E+32 with strict comparisons, so with no accepted points the
// minima stay 1E+32, the maxima -1E+32 and the ranges are -2E+32. Error 6
// when a range lies beyond the real range.
void scanDataExtent(ProgramState& state);

// Scans, prints the summary below the last output and waits for a key on
// the bottom row.
void runScanSummary(Session& session);

}  // namespace kartovan
