// A grid-save file's nodes taken row by row for a picture and kept only at
// the picture's resolution: of a grid larger than the map's pixels, the
// node under the centre of each pixel; of a smaller one, every node. So a
// picture holds what it shows, never the whole grid.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "contouring/contour_levels.h"
#include "contouring/segment_fill.h"
#include "grid_save/node_record.h"
#include "dialogue/program_state.h"

namespace kartovan::tools {

struct GridSample {
  int width = 0, height = 0;
  std::vector<float> values;  // row by row from the top; kUndefinedNodeValue where undefined
  // With the map's own levels: the character map's class of each cell (its
  // segment rules between computed nodes), 0 to 20, 255 undefined.
  std::vector<std::uint8_t> mapClasses;
};

// Takes a grid's node records in file order (as the one reading of
// grid-save files gives them) and keeps the sample of them, at most
// `width` x `height` (each at least 1). Skipped columns lie on the line
// between the computed nodes either side. The values are kept only with
// `keepValues` (the map's classes alone need none).
class GridSampler {
 public:
  GridSampler(const GridSaveHeader& header, int width, int height, const ContourLevels* mapLevels, bool keepValues);

  // Record `index` (from 0) of `row` (from the top).
  void take(int row, int index, const NodeRecord& record);
  GridSample finish();

 private:
  void sampleRow(int row);

  int columns_;
  int skip_;
  bool keepValues_;
  GridSample sample_;
  std::vector<int> columnAt_, rowAt_;  // the grid column and row under each sample
  std::size_t next_ = 0;               // the next sample row
  std::optional<SymbolPositions> positions_;
  std::vector<MapNode> nodes_;
  std::vector<float> values_;
  std::vector<int> cells_;
  std::vector<int> computed_;  // the grid columns of a row's records
};

}  // namespace kartovan::tools
