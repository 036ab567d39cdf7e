// kartovan-tools starts as a small program without GDAL and cairo, which
// runs the command lines that need neither, and hands every other one to
// the complete companion installed beside it (see src/tools/front/).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kartovan::tools {

// True when the file's first 4096 bytes are only digits, signs, points,
// exponent letters, commas, blanks, line ends and the end-of-file byte, as
// in a control point file of plain numbers: no raster GDAL recognises by
// its content (the complete companion refuses those as points) looks so,
// but for the X Y Z listing, which it takes as points too. False for a
// file that cannot be read.
bool holdsPlainNumbers(const std::string& path);

// True when the small program runs `arguments` (the command line after
// the program name) as the complete one does: --version; map without
// --help; grid of a control point file (a .txt file, or a file without an
// extension, holding plain numbers by `plainNumbers`) with only the options
// of the dialogue's answers. Anything it does not recognise goes to the
// complete companion, which decides.
bool runsWithoutGis(const std::vector<std::string>& arguments,
                    const std::function<bool(const std::string&)>& plainNumbers = holdsPlainNumbers);

// The file name of the complete companion.
inline constexpr const char* kFullCompanionName = "kartovan-tools-full";

}  // namespace kartovan::tools
