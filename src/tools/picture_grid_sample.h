// A grid-save file's nodes read row by row for a picture and kept only at
// the picture's resolution: of a grid larger than the map's pixels, the
// node under the centre of each pixel; of a smaller one, every node. So a
// picture holds what it shows, never the whole grid.
#pragma once

#include <cstdint>
#include <vector>

#include "fields/field_reader.h"
#include "dialogue/program_state.h"

namespace kartovan::tools {

struct GridSample {
  int width = 0, height = 0;
  std::vector<float> values;  // row by row from the top; kUndefinedNodeValue where undefined
  // With the map's own levels: the character map's class of each cell (its
  // segment rules between computed nodes), 0 to 20, 255 undefined.
  std::vector<std::uint8_t> mapClasses;
};

// The sample of the node records after the header, at most `width` x
// `height` (each at least 1). Skipped columns lie on the line between the
// computed nodes either side. The values are kept only with `keepValues`
// (the map's classes alone need none). Error 62 when the file ends first.
GridSample sampleGrid(FieldReader& reader, const GridSaveHeader& header, int width, int height,
                      const ContourLevels* mapLevels, bool keepValues = true);

}  // namespace kartovan::tools
