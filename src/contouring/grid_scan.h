// The first reading of the grid-save file in the Contouring Sequence: open
// it, stop on an empty file, read the title and header into the contouring
// state and, for a trend-surface grid, widen the Z range to the node values.
#pragma once

#include <string_view>

#include "fields/real.h"

namespace kartovan {

class Session;
struct ContouringState;
struct GridSaveTitleAndHeader;

// A trend-surface grid (the algorithm number rounds to 3 or more) can hold
// node values outside the control points' Z range, so its nodes are scanned.
bool scansNodeValues(Real algorithmNumber);

// One node value of the scan widens the Z range: below Z-minimum it becomes
// Z-minimum, otherwise above Z-maximum it becomes Z-maximum.
void widenZRange(Real& zMinimum, Real& zMaximum, Real value);

// Keeps the title and the header in the contouring state.
void storeHeader(ContouringState& contouring, const GridSaveTitleAndHeader& header);

inline constexpr std::string_view kEmptyGridSaveMessage = "ERROR--Grid-save file empty";

// Reads the grid-save file named in the program state and closes it again.
// False when the file is empty: the message has been shown and the
// Contouring Sequence ends.
bool readGridSaveFile(Session& session);

}  // namespace kartovan
