// kartovan-tools starts as a small program without GDAL and cairo, which
// runs the command lines that need neither, and hands every other one to
// the complete companion installed beside it (see src/tools/front/).
#pragma once

#include <string>
#include <vector>

namespace kartovan::tools {

// True when the small program runs `arguments` (the command line after
// the program name) as the complete one does: --version; map without
// --help; grid of a control point file (a .txt file, or a file without an
// extension) with only the options of the dialogue's answers. Anything it
// does not recognise goes to the complete companion, which decides.
bool runsWithoutGis(const std::vector<std::string>& arguments);

// The file name of the complete companion.
inline constexpr const char* kFullCompanionName = "kartovan-tools-full";

}  // namespace kartovan::tools
