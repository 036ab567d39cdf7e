// The folds of a blocked cross-validation. The plane is cut into square
// blocks of the given side from the lowest X and Y of the points; the
// blocks that hold points are listed in the order their first point was
// accepted, shuffled by the seeded shuffle below, and dealt to folds 1, 2,
// ..., K, 1, 2, ... in that order. Every point goes with its block, so
// close points are held out together.
//
// The shuffle: a Mersenne Twister (mt19937, 32-bit) seeded with the seed;
// for i from the last block down to the second, block i changes places with
// block j = floor(u x (i + 1) / 2^32), u the generator's next output. The
// same points, block side and seed give the same folds on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fields/real.h"

namespace kartovan::tools {

// The fold (0 to folds - 1) of every point; a block side that is not given
// makes every point a block of its own. Fewer blocks than folds leave folds
// empty: the caller refuses that (see blocksHoldingPoints).
std::vector<int> foldsOf(std::span<const Real> x, std::span<const Real> y, int folds,
                         std::optional<double> blockSide, std::uint32_t seed);

// The number of blocks of that side that hold points.
std::size_t blocksHoldingPoints(std::span<const Real> x, std::span<const Real> y, std::optional<double> blockSide);

}  // namespace kartovan::tools
