// What every subcommand that draws a grid's map starts with: the grid-save
// file read into the contouring state as the Contouring Sequence reads it
// (a trend surface's nodes scanned for its Z range), and the contour levels.
#pragma once

#include <optional>
#include <string>

#include "grid_save/grid_save_reading.h"

namespace kartovan {
class Session;
}

namespace kartovan::tools {

// A RunFailure when the file is empty or its nodes all have one value
// (the dialogue's error 11, with the reason); the program's own errors
// otherwise.
void readGridAndLevels(Session& session, const std::string& grid);

// The words for a grid whose header has one Z value, `value`: "Z is 5 at
// every node" once the node records are read and all defined ones hold it,
// else what the header says and whether the nodes vary.
std::string flatGridNote(const std::string& grid, Real value);

// What the companion's one reading of a grid-save file finds wrong with
// it (grid_save/grid_save_reading.h), in words; none for a sound file.
// The file's read errors are ProgramErrors.
std::optional<std::string> gridSaveDamage(const std::string& grid);

// A RunFailure "GRID: damage" when gridSaveDamage finds any.
void refuseDamagedGridSave(const std::string& grid);

// The same reading stopped after the header: the header once it has
// passed the checks, or a RunFailure "GRID: damage".
GridSaveTitleAndHeader checkedGridSaveHeader(const std::string& grid);

// The same reading with every node record given to `node`, in file order;
// a RunFailure "GRID: damage" when the file is damaged.
void readCheckedGridSave(const std::string& grid, const NodeRecordVisitor& node);

}  // namespace kartovan::tools
