// What every subcommand that draws a grid's map starts with: the grid-save
// file read into the contouring state as the Contouring Sequence reads it
// (a trend surface's nodes scanned for its Z range), and the contour levels.
#pragma once

#include <string>

namespace kartovan {
class Session;
}

namespace kartovan::tools {

// A RunFailure when the file is empty; the program's own errors otherwise.
void readGridAndLevels(Session& session, const std::string& grid);

}  // namespace kartovan::tools
