// One row of the grid computed ahead of the writer, and the computation
// itself: the row's node positions by repeated addition, exactly as the
// writer steps them, and the texts of the node records in file order, up
// to the first node whose position or estimate raises an error. The writer
// meets that error itself, at the same point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/program_state.h"
#include "grid_save/row_layout.h"
#include "gridding/idw_row_estimator.h"
#include "gridding/lane_kernel.h"
#include "gridding/node_estimator.h"

namespace kartovan {

struct ComputedRow {
  Real nodeY = 0;
  std::vector<std::uint32_t> ends;  // where each record's line end ends in the text
  bool stepsChecked = false;        // every X step of the row, also the one after its last stepped node, in range

  // The records one after another, each with its line end: the file's bytes.
  std::string_view text() const { return std::string_view(bytes.get(), ends.empty() ? 0 : ends.back()); }
  std::size_t records() const { return ends.size(); }
  // The record's text without its line end.
  std::string_view record(std::size_t node) const {
    const std::uint32_t begin = node == 0 ? 0 : ends[node - 1];
    return text().substr(begin, ends[node] - begin - kLineEnd.size());
  }

  static constexpr std::string_view kLineEnd = "\r\n";

  // Room for the text, kept from row to row and never cleared: every byte
  // of the text is written before it is read.
  std::unique_ptr<char[]> bytes;
  std::size_t room = 0;
};

// Computes rows for one thread; `state` must outlive it and stay unchanged.
class RowComputer {
 public:
  // `index`, when given, is over the state's accepted points and outlives
  // the computer.
  RowComputer(const ProgramState& state, const RowLayout& layout, LaneKernel kernel, const PointIndex* index = nullptr);

  // Fills `row` for the row at row.nodeY.
  void compute(ComputedRow& row);

 private:
  // Places the row's node positions; false when a step leaves the real
  // range. The same for every row.
  bool placeNodes();

  NodeEstimator estimator_;
  std::optional<InverseDistanceRowEstimator> inverseDistance_;
  RowLayout layout_;
  std::vector<Real> nodeX_;
  bool stepsChecked_ = false;
  std::vector<NodeRecord> records_;
};

}  // namespace kartovan
