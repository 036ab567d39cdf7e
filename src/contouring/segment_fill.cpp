/*
 * Appends a map segment to the line, turning each run reported by forEachSegmentCell into repeated
 * symbols.
 */
#include "contouring/segment_fill.h"

namespace kartovan {

void fillSegment(std::string& line, MapNode left, MapNode right, int cells, const SymbolPositions& positions) {
  forEachSegmentCell(left, right, cells, positions, [&](int position, int count) {
    line.append(static_cast<std::size_t>(count), symbolAt(position));
  });
}

}  // namespace kartovan
