// Block reduction of the accepted control points: one point for each
// square block of the plane that holds any, so that dense clusters do not
// outweigh the rest and the gridding does not alias them. Blocks are SIZE
// map units square, aligned to the points' minimum X and Y; a block's point
// is the mean (or the median: of an even count, the mean of the two middle
// values) of its points' X, Y and Z taken apart, computed in double
// precision and rounded once. The reduced points take the order of each
// block's first point in acceptance order.
#pragma once

#include <functional>

#include "dialogue/program_state.h"

namespace kartovan {

enum class BlockStatistic { kMean, kMedian };

// Replaces the accepted points of `state` (positions 1 onwards, the count
// acceptedPointCount gives) by their block points; the state must hold a
// point limit, whose true counts are set. `size` must be positive and finite.
// `progress`, when given, is told the fraction of the work done (0 to 1)
// every few tens of thousands of points and blocks.
void reduceToBlocks(ProgramState& state, BlockStatistic statistic, double size,
                    const std::function<void(double)>& progress = {});

// Keeps the first `limit` accepted points (0 keeps them all); true when
// points were dropped.
bool keepFirstPoints(ProgramState& state, std::size_t limit);

}  // namespace kartovan
