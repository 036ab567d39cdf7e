// What every subcommand that draws a grid's map starts with: the grid-save
// file read into the contouring state as the Contouring Sequence reads it
// (a trend surface's nodes scanned for its Z range), and the contour levels.
#pragma once

#include <optional>
#include <string>

namespace kartovan {
class Session;
}

namespace kartovan::tools {

// A RunFailure when the file is empty or its nodes all have one value
// (the dialogue's error 11, with the reason); the program's own errors
// otherwise.
void readGridAndLevels(Session& session, const std::string& grid);

// What the companion's one reading of a grid-save file finds wrong with
// it (grid_save/grid_save_reading.h), in words; none for a sound file.
// The file's read errors are ProgramErrors.
std::optional<std::string> gridSaveDamage(const std::string& grid);

// A RunFailure "GRID: damage" when gridSaveDamage finds any.
void refuseDamagedGridSave(const std::string& grid);

}  // namespace kartovan::tools
