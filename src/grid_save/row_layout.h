// The node layout of a grid row, the one description the grid-save writer,
// its computation ahead of the writer, and every reader of the file share.
//
// The nodes of a row lie on columns 1, 1 + s, 1 + 2s, ... not beyond the
// column count N (s the skip factor); when that stepping passes over column
// N, one more node, the final one, lies on column N at X-maximum. The node
// records of a row follow each other in that order. The first node lies at
// X-minimum and each stepped node's X is the one before plus the column
// step, added in single precision with the range check: the step follows
// every stepped node, the last one included, so the last step's overflow
// counts even though no node lies there. Rows run from Y-maximum down, each
// row's Y the one before less the Y increment, again after the last row.
#pragma once

#include "fields/checked_real.h"
#include "fields/real.h"

namespace kartovan {

// The skip factor a row steps by: one below 1 steps as 1.
inline Integer steppingSkip(Integer skipFactor) { return skipFactor < 1 ? Integer{1} : skipFactor; }

// Nodes on the stepped columns 1, 1 + s, ... up to `columns` (none when
// `columns` is below 1), for a skip factor `skip` of at least 1.
inline long steppedNodes(long columns, long skip) { return columns < 1 ? 0 : (columns - 1) / skip + 1; }

// Whether a final node lies on column `columns`: whether the last stepped
// column (1 - s when there is none) falls short of it.
inline bool hasFinalNode(long columns, long skip) { return 1 + (steppedNodes(columns, skip) - 1) * skip < columns; }

// Node records of a row of `columns` columns: the stepped nodes and the final one.
inline long nodesOnColumns(long columns, long skip) {
  return steppedNodes(columns, skip) + (hasFinalNode(columns, skip) ? 1 : 0);
}

struct RowLayout {
  Integer columns = 0;
  Integer skipFactor = 1;  // below 1 steps as 1
  Real xMinimum = 0;
  Real xMaximum = 0;
  Real columnStep = 0;  // the X from one stepped node to the next
  Real yMaximum = 0;
  Real yIncrement = 0;  // the Y from one row down to the next

  long skip() const { return steppingSkip(skipFactor); }
  long steppedNodes() const { return kartovan::steppedNodes(columns, skip()); }
  bool hasFinalNode() const { return kartovan::hasFinalNode(columns, skip()); }
  long nodesPerRow() const { return nodesOnColumns(columns, skip()); }

  // The X of the stepped node after one at `x`; error 6 when it leaves the real range.
  Real nextX(Real x) const { return checkedSum(x, columnStep); }
  // The Y of the row below one at `y`; error 6 when it leaves the real range.
  Real nextY(Real y) const { return checkedDifference(y, yIncrement); }
};

}  // namespace kartovan
