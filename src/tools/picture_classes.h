// The colour classes of a picture and the contour lines drawn over them:
// the map's own 21 classes by default, classes between given levels, at
// every multiple of an interval, or of equal numbers of cells (quantiles)
// for skewed data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogue/program_state.h"
#include "tools/option_parser.h"

namespace kartovan::tools {

struct PictureClasses {
  std::vector<double> bounds;          // one more than the classes, rising
  std::vector<std::uint32_t> colours;  // one a class
  std::vector<std::string> boundLabels;
  std::vector<double> lineLevels;
  double indexInterval = 0;  // above 0: lines at its multiples are index lines
  bool mapCells = false;     // the cells as the character map draws them
  std::string title;

  // The class of a defined value.
  std::uint8_t classOf(float value) const;
};

// --levels, --interval and --classes, checked against each other (a UsageError).
struct ClassRequest {
  std::vector<double> levels;
  double interval = 0;
  int quantiles = 0;
};
ClassRequest classRequestOf(const ParsedOptions& options);

// The classes of a grid whose defined values (a sample of them, as drawn)
// are `values`; `mapLevels` are the character map's, or none when every
// node has one value.
PictureClasses pictureClasses(const ClassRequest& request, const ContourLevels* mapLevels,
                              const std::vector<float>& values, float zMinimum, float zMaximum);

}  // namespace kartovan::tools
