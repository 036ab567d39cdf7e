#include "gridding/row_computer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "dialogue/program_error.h"

namespace kartovan {

RowComputer::RowComputer(const ProgramState& state, LaneKernel kernel)
    : estimator_(state),
      xMinimum_(state.xMinimum),
      xMaximum_(state.xMaximum),
      columnStep_(state.columnStep),
      columns_(state.columns),
      skip_(std::max<int>(1, state.skipFactor)) {
  if (estimator_.kind() == EstimatorKind::kInverseDistance) inverseDistance_.emplace(estimator_.inverseDistance(), kernel);
}

void RowComputer::placeNodes() {
  // The writer's steps: a node, then the column step added with the range
  // check, also after the last stepped node; the extra node on X-maximum
  // only when the stepping went through.
  nodeX_.clear();
  Real nodeX = xMinimum_;
  int column = 1;
  for (; column <= columns_; column += skip_) {
    nodeX_.push_back(nodeX);
    nodeX += columnStep_;
    if (!(std::fabs(nodeX) < kRealOverflowMagnitude)) return;
  }
  if (column - skip_ < columns_) nodeX_.push_back(xMaximum_);
}

void RowComputer::compute(ComputedRow& row) {
  placeNodes();
  records_.resize(nodeX_.size());
  std::size_t ready = 0;
  if (inverseDistance_) {
    ready = inverseDistance_->estimateRow(nodeX_, row.nodeY, records_);
  } else {
    for (; ready < nodeX_.size(); ++ready) {
      try {
        records_[ready] = estimator_.estimate(nodeX_[ready], row.nodeY);
      } catch (const ProgramError&) {
        break;
      }
    }
  }
  row.text.clear();
  row.ends.clear();
  for (std::size_t node = 0; node < ready; ++node) {
    appendNodeRecord(row.text, records_[node]);
    row.ends.push_back(static_cast<std::uint32_t>(row.text.size()));
  }
}

}  // namespace kartovan
