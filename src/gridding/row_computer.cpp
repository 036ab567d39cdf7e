/*
 * Turns one grid row into finished file text in three stages: node X positions, node records,
 * record lines. The constructor picks the estimation path and places the X positions once; each
 * compute() reuses them with the row's own Y. A ProgramError from a step or from a single-node
 * estimate shortens the row instead of escaping, so the text holds just the nodes before it.
 */
#include "gridding/row_computer.h"

#include <span>

#include "fields/program_error.h"
#include "grid_save/grid_save.h"

namespace kartovan {

RowComputer::RowComputer(const ProgramState& state, const RowLayout& layout, LaneKernel kernel,
                         const PointIndex* index)
    : estimator_(state, index), layout_(layout) {
  if (estimator_.kind() == EstimatorKind::kInverseDistance) {
    inverseDistance_.emplace(estimator_.inverseDistance(), kernel, index, state.pointSearch);
  }
  stepsChecked_ = placeNodes();
  records_.resize(nodeX_.size());
}

bool RowComputer::placeNodes() {
  // The writer's steps, up to the first step that leaves the real range:
  // the writer meets that error after the node before it.
  nodeX_.clear();
  Real nodeX = layout_.xMinimum;
  for (long node = 0; node < layout_.steppedNodes(); ++node) {
    nodeX_.push_back(nodeX);
    try {
      nodeX = layout_.nextX(nodeX);
    } catch (const ProgramError&) {
      // nodeX_ keeps the node whose following step failed, and the final node at xMaximum is left
      // out.
      return false;
    }
  }
  if (layout_.hasFinalNode()) nodeX_.push_back(layout_.xMaximum);
  return true;
}

void RowComputer::compute(ComputedRow& row) {
  row.stepsChecked = stepsChecked_;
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
  // The buffer is sized before formatting because putNodeRecordLine gets only a write pointer; it
  // grows when needed and never shrinks.
  const std::size_t room = ready * kNodeRecordLineRoom;
  if (row.room < room) {
    row.bytes = std::make_unique_for_overwrite<char[]>(room);
    row.room = room;
  }
  row.ends.resize(ready);
  char* const text = row.bytes.get();
  char* end = text;
  for (std::size_t node = 0; node < ready; ++node) {
    end = putNodeRecordLine(end, records_[node]);
    row.ends[node] = static_cast<std::uint32_t>(end - text);
  }
}

}  // namespace kartovan
