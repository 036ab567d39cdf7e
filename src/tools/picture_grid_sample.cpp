/*
 * Reduces a grid, read one record at a time, to a sample no larger than the picture needs. The
 * constructor fixes which grid columns and rows are sampled; take() gathers a row's records and,
 * at the last index, has sampleRow() fill in the row and append its samples. The position in the
 * sampled rows only moves forward, so rows must come from top to bottom, with each row's last
 * index last. finish() moves the sample out, so it belongs after the final record.
 */
#include "tools/picture_grid_sample.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "contouring/map_cells.h"
#include "grid_save/grid_save.h"
#include "grid_save/row_layout.h"

namespace kartovan::tools {

namespace {

// The grid index under the centre of each of `samples` equal parts of `count`.
std::vector<int> sampledIndices(int count, int samples) {
  std::vector<int> indices(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    // For 10 columns and 4 samples the centres 1.25, 3.75, 6.25 and 8.75 give columns 1, 3, 6 and
    // 8. With as many samples as columns, each index maps to itself.
    indices[static_cast<std::size_t>(i)] =
        std::min(count - 1, static_cast<int>((static_cast<double>(i) + 0.5) * count / samples));
  }
  return indices;
}

// Every grid column's value of a row from its computed nodes, which lie at
// `computed` columns: those between two lie on the line between their values.
void rowValues(std::vector<float>& values, const std::vector<MapNode>& nodes, const std::vector<int>& computed) {
  const auto valueOf = [](const MapNode& node) { return node.position == kUndefinedPosition ? kUndefinedNodeValue : node.value; };
  for (std::size_t k = 0; k < computed.size(); ++k) {
    values[static_cast<std::size_t>(computed[k])] = valueOf(nodes[k]);
    if (k == 0) continue;
    const int left = computed[k - 1], right = computed[k];
    const float zLeft = valueOf(nodes[k - 1]), zRight = valueOf(nodes[k]);
    // One undefined end leaves the whole gap undefined. Otherwise values 10 and 16 at columns 0
    // and 3 give 12 and 14 between them.
    const bool known = zLeft != kUndefinedNodeValue && zRight != kUndefinedNodeValue;
    for (int column = left + 1; column < right; ++column) {
      const double fraction = static_cast<double>(column - left) / (right - left);
      values[static_cast<std::size_t>(column)] =
          known ? static_cast<float>(zLeft + (static_cast<double>(zRight) - zLeft) * fraction) : kUndefinedNodeValue;
    }
  }
}

}  // namespace

GridSampler::GridSampler(const GridSaveHeader& header, int width, int height, const ContourLevels* mapLevels,
                         bool keepValues)
    : columns_(header.columns), skip_(std::max<Integer>(header.skipFactor, 1)), keepValues_(keepValues) {
  // The inner max keeps the upper bound at 1 or more, since std::clamp needs its bounds in order.
  sample_.width = std::clamp(width, 1, std::max(columns_, 1));
  sample_.height = std::clamp(height, 1, std::max<int>(header.rows, 1));
  columnAt_ = sampledIndices(columns_, sample_.width);
  rowAt_ = sampledIndices(header.rows, sample_.height);
  const std::size_t size = static_cast<std::size_t>(sample_.width) * static_cast<std::size_t>(sample_.height);
  if (keepValues_) sample_.values.reserve(size);
  if (mapLevels != nullptr) {
    sample_.mapClasses.reserve(size);
    positions_.emplace(*mapLevels);
  }
  nodes_.resize(static_cast<std::size_t>(nodesOnColumns(columns_, skip_)));
  values_.assign(static_cast<std::size_t>(columns_), kUndefinedNodeValue);
  // rowValues() pairs computed_[k] with nodes_[k], so these columns must stay in record order and
  // match the size of nodes_.
  for (long node = 0; node < steppedNodes(columns_, skip_); ++node) computed_.push_back(static_cast<int>(node * skip_));
  if (hasFinalNode(columns_, skip_)) computed_.push_back(columns_ - 1);
}

void GridSampler::take(int row, int index, const NodeRecord& record) {
  if (next_ >= rowAt_.size() || rowAt_[next_] != row) return;  // a row no pixel shows
  // Without map levels a position only tells defined from undefined, which is all rowValues()
  // reads from it.
  const int defined = record.count == 0 ? kUndefinedPosition : kLowestDefinedPosition;
  nodes_[static_cast<std::size_t>(index)] =
      MapNode{record.value, positions_ ? positions_->ofValue(record.value, record.count) : defined};
  if (static_cast<std::size_t>(index) + 1 == nodes_.size()) sampleRow(row);
}

void GridSampler::sampleRow(int row) {
  rowValues(values_, nodes_, computed_);
  if (positions_) {
    cells_.clear();
    appendRowCells(cells_, nodes_, columns_, skip_, *positions_);
    // Pads a shorter row of cells with undefined ones, so that every sampled column is a valid
    // index below.
    cells_.resize(static_cast<std::size_t>(columns_), kUndefinedPosition);
  }
  for (; next_ < rowAt_.size() && rowAt_[next_] == row; ++next_) {
    for (const int column : columnAt_) {
      if (keepValues_) sample_.values.push_back(values_[static_cast<std::size_t>(column)]);
      if (positions_) {
        const int position = cells_[static_cast<std::size_t>(column)];
        // Classes above 20 are drawn as 20, so a defined cell can't take the value 255.
        sample_.mapClasses.push_back(position == kUndefinedPosition
                                         ? 255
                                         : static_cast<std::uint8_t>(std::min(position - kLowestDefinedPosition, 20)));
      }
    }
  }
}

GridSample GridSampler::finish() { return std::move(sample_); }

}  // namespace kartovan::tools
