#include "tools/picture_grid_sample.h"

#include <algorithm>
#include <optional>

#include "contouring/map_cells.h"
#include "fields/program_error.h"
#include "grid_save/grid_save.h"
#include "grid_save/node_record_reader.h"
#include "grid_save/row_layout.h"

namespace kartovan::tools {

namespace {

// The grid index under the centre of each of `samples` equal parts of `count`.
std::vector<int> sampledIndices(int count, int samples) {
  std::vector<int> indices(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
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
    const bool known = zLeft != kUndefinedNodeValue && zRight != kUndefinedNodeValue;
    for (int column = left + 1; column < right; ++column) {
      const double fraction = static_cast<double>(column - left) / (right - left);
      values[static_cast<std::size_t>(column)] =
          known ? static_cast<float>(zLeft + (static_cast<double>(zRight) - zLeft) * fraction) : kUndefinedNodeValue;
    }
  }
}

}  // namespace

GridSample sampleGrid(FieldReader& reader, const GridSaveHeader& header, int width, int height,
                      const ContourLevels* mapLevels, bool keepValues) {
  const int columns = header.columns, rows = header.rows;
  const int skip = std::max<Integer>(header.skipFactor, 1);
  GridSample sample;
  sample.width = std::clamp(width, 1, std::max(columns, 1));
  sample.height = std::clamp(height, 1, std::max(rows, 1));
  const std::vector<int> columnAt = sampledIndices(columns, sample.width);
  const std::vector<int> rowAt = sampledIndices(rows, sample.height);
  const std::size_t size = static_cast<std::size_t>(sample.width) * static_cast<std::size_t>(sample.height);
  if (keepValues) sample.values.reserve(size);
  if (mapLevels != nullptr) sample.mapClasses.reserve(size);
  std::vector<MapNode> nodes(static_cast<std::size_t>(nodesOnColumns(columns, skip)));
  std::vector<float> values(static_cast<std::size_t>(columns), kUndefinedNodeValue);
  std::vector<int> cells;
  const std::optional<SymbolPositions> positions =
      mapLevels != nullptr ? std::optional<SymbolPositions>(SymbolPositions(*mapLevels)) : std::nullopt;
  std::vector<int> computed;
  for (long node = 0; node < steppedNodes(columns, skip); ++node) computed.push_back(static_cast<int>(node * skip));
  if (hasFinalNode(columns, skip)) computed.push_back(columns - 1);
  NodeRecordReader records(reader);
  std::size_t nextSample = 0;
  for (int row = 0; row < rows && nextSample < rowAt.size(); ++row) {
    for (MapNode& node : nodes) {
      if (reader.atEnd()) throw ProgramError(error_code::kInputPastEnd);
      const NodeRecord record = records.read();
      const int defined = record.count == 0 ? kUndefinedPosition : kLowestDefinedPosition;
      node = MapNode{record.value, positions ? positions->ofValue(record.value, record.count) : defined};
    }
    if (rowAt[nextSample] != row) continue;
    rowValues(values, nodes, computed);
    if (positions) {
      cells.clear();
      appendRowCells(cells, nodes, columns, skip, *positions);
      cells.resize(static_cast<std::size_t>(columns), kUndefinedPosition);
    }
    for (; nextSample < rowAt.size() && rowAt[nextSample] == row; ++nextSample) {
      for (const int column : columnAt) {
        if (keepValues) sample.values.push_back(values[static_cast<std::size_t>(column)]);
        if (positions) {
          const int position = cells[static_cast<std::size_t>(column)];
          sample.mapClasses.push_back(position == kUndefinedPosition
                                          ? 255
                                          : static_cast<std::uint8_t>(std::min(position - kLowestDefinedPosition, 20)));
        }
      }
    }
  }
  return sample;
}

}  // namespace kartovan::tools
