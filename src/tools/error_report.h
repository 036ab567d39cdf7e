// How a program error reads on standard error: in the error recovery's own
// words where it has them ("Disk is full."), otherwise in a few plain words
// for the code; always with the code and the failing step, so a report can
// be traced to the step that failed.
#pragma once

#include <string>
#include <string_view>

#include "fields/program_error.h"

namespace kartovan::tools {

std::string describeProgramError(const ProgramError& error);

// A message of the program without what only a screen says: the "ERROR--"
// in front and the request to respecify.
std::string messageWords(std::string_view message);

// Whether the failing step writes the output (a create, a write, a close of
// the grid-save file or the map channel); the other steps read the input
// or compute from it.
bool stepWritesOutput(FailingStep step);

}  // namespace kartovan::tools
