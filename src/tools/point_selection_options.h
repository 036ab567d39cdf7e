// The grid subcommand's options for many points: the point limit in place
// of the dialogue's 1000, block reduction before it, and the search options
// that choose which points within the radius a node uses. Left out, the
// run keeps the dialogue's rules and bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "dialogue/program_state.h"
#include "points/block_reduction.h"
#include "tools/option_parser.h"

namespace kartovan::tools {

// The options that choose the points accepted: any command that reads
// points as grid does takes them.
inline constexpr OptionSpec kPointLimitOptions[] = {
    {"--point-limit", "", 1, "N|none", "points accepted at most, the first in file order", "1000"},
    {"--block", "", 2, "mean|median SIZE", "one point per SIZE x SIZE block of the accepted points", "none"},
};

// The options of the radius search of each node: grid's alone.
inline constexpr OptionSpec kPointSearchOptions[] = {
    {"--max-points", "", 1, "N", "a node uses the N nearest points within the radius", "all"},
    {"--min-points", "", 1, "N", "a node with fewer points is undefined", "0"},
    {"--sectors", "", 1, "4|8", "sectors around a node for --min-per-sector", "none"},
    {"--min-per-sector", "", 1, "N", "a node with a sector holding fewer points is undefined", "0"},
};

struct BlockAnswer {
  BlockStatistic statistic = BlockStatistic::kMean;
  double size = 0;
};

struct PointSelectionAnswers {
  std::optional<std::size_t> pointLimit;  // 0: none
  std::optional<BlockAnswer> block;
  PointSearchOptions search;
};

// Reads and judges the options; a UsageError names a refused one. The
// search options need the inverse-distance algorithms (`searchesRadius`).
PointSelectionAnswers readPointSelectionAnswers(const ParsedOptions& options, bool searchesRadius);

// The point limit the loading applies: the one given, or none when blocks
// are reduced first (the limit then applies to the blocks); unset keeps
// the dialogue's rule.
std::optional<std::size_t> loadingPointLimit(const PointSelectionAnswers& answers);

// What the block reduction did to the accepted points.
struct BlockReduction {
  std::size_t merged = 0;                 // accepted points that went into another's block point
  std::size_t beyondLimit = 0;            // block points past the point limit, dropped
  std::optional<std::size_t> limit;       // that limit, when it dropped points
};

// After the loading and any conversion: the block reduction, then the
// point limit over the block points. Nothing is done (all counts 0) without
// --block.
BlockReduction reduceAcceptedPoints(ProgramState& state, const PointSelectionAnswers& answers);

}  // namespace kartovan::tools
