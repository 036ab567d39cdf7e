/*
 * Judges the options that thin out points and applies them around the loading.
 * readPointSelectionAnswers comes first and refuses bad combinations; loadingPointLimit then tells
 * the loader its cap, and reduceAcceptedPoints runs on the loaded state. With --block the cap is
 * withheld from the loading and applied to the block points instead, so the last two must be given
 * the same answers.
 */
#include "tools/point_selection_options.h"

#include <charconv>
#include <cmath>
#include <string>

#include <unistd.h>

#include "dialogue/program_state.h"
#include "platform/tick_progress.h"
#include "tools/option_answers.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

namespace {

// The whole text must be digits: 12x stops at the x and is refused, as are a sign, a leading space
// and a number too large for size_t.
std::size_t countOf(std::string_view option, const std::string& value) {
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
  if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
    throw UsageError(std::string(option) + " '" + value + "': not a whole number");
  }
  return count;
}

std::optional<std::size_t> countOption(const ParsedOptions& options, std::string_view option) {
  if (const auto value = options.value(option)) return countOf(option, *value);
  return std::nullopt;
}

}  // namespace

PointSelectionAnswers readPointSelectionAnswers(const ParsedOptions& options, bool searchesRadius) {
  PointSelectionAnswers answers;
  if (const auto limit = options.value("--point-limit")) {
    // 0 stands for no limit inside the program, so a typed 0 is refused below to keep it from
    // meaning none.
    answers.pointLimit = *limit == "none" ? 0 : countOf("--point-limit", *limit);
    if (answers.pointLimit == 0u && *limit != "none") {
      throw UsageError("--point-limit '0': give at least 1, or none");
    }
  }
  if (const auto block = options.values("--block")) {
    BlockAnswer answer;
    const std::string& kind = (*block)[0];
    if (kind == "median") {
      answer.statistic = BlockStatistic::kMedian;
    } else if (kind != "mean") {
      throw UsageError("--block '" + kind + "': mean or median");
    }
    answer.size = numberAnswer("--block", (*block)[1]);
    // Written as a negation so that a NaN is refused too; a test for size <= 0 would let it
    // through.
    if (!(answer.size > 0)) throw UsageError("--block '" + (*block)[1] + "': the block size must be above 0");
    answers.block = answer;
  }

  PointSearchOptions& search = answers.search;
  search.maxPoints = countOption(options, "--max-points").value_or(0);
  search.minPoints = countOption(options, "--min-points").value_or(0);
  search.minPerSector = countOption(options, "--min-per-sector").value_or(0);
  // A maxPoints of 0 means no maximum, so only has() can tell a typed 0 from an option left out.
  if (options.has("--max-points") && search.maxPoints == 0) throw UsageError("--max-points '0': give at least 1");
  if (const auto sectors = options.value("--sectors")) {
    if (*sectors != "4" && *sectors != "8") throw UsageError("--sectors '" + *sectors + "': 4 or 8");
    search.sectors = *sectors == "4" ? 4 : 8;
  }
  if (options.has("--min-per-sector") && search.sectors == 0) throw UsageError("--min-per-sector needs --sectors");
  if (search.maxPoints != 0 && search.minPoints > search.maxPoints) {
    throw UsageError("--min-points is above --max-points: every node would be undefined");
  }
  // Each sector must hold its minimum at once: 8 sectors of 3 need 24 points, which --max-points
  // 20 can never supply, while 4 sectors of 3 need 12 and pass.
  if (search.maxPoints != 0 && search.sectors != 0 &&
      search.minPerSector * static_cast<std::size_t>(search.sectors) > search.maxPoints) {
    throw UsageError("--min-per-sector in every sector needs more points than --max-points: every node would be undefined");
  }
  // Goes by the presence of the options, not their values, so even --min-points 0 is refused for
  // an algorithm without a radius search.
  const bool anySearch = options.has("--max-points") || options.has("--min-points") || options.has("--sectors") ||
                         options.has("--min-per-sector");
  if (anySearch && !searchesRadius) {
    throw UsageError("--max-points, --min-points and the sectors belong to the inverse-distance algorithms (1, 2)");
  }
  return answers;
}

std::optional<std::size_t> loadingPointLimit(const PointSelectionAnswers& answers) {
  // The 0 lifts the cap, so the blocks are formed from all the points within the limits and not
  // just the first ones in the file.
  if (answers.block) return 0;
  return answers.pointLimit;
}

BlockReduction reduceAcceptedPoints(ProgramState& state, const PointSelectionAnswers& answers) {
  BlockReduction reduction;
  if (!answers.block) return reduction;
  const std::size_t accepted = acceptedPointCount(state);
  // Ticks on a terminal from a million points, which take a noticeable time.
  TickProgress ticks = acceptedPointCount(state) >= 1000000 ? TickProgress::onTerminal(STDERR_FILENO) : TickProgress();
  reduceToBlocks(state, answers.block->statistic, answers.block->size,
                 [&ticks](double fraction) { ticks.update(fraction); });
  const std::size_t blockPoints = acceptedPointCount(state);
  // With 5000 accepted points in 1200 blocks and --point-limit 1000, merged is 3800 and
  // beyondLimit 200. The block count must be taken before keepFirstPoints shortens the list.
  reduction.merged = accepted - blockPoints;
  // An answer of none passes on as 0; only an option left out falls back to kMaxControlPoints.
  const std::size_t limit = answers.pointLimit.value_or(kMaxControlPoints);
  if (keepFirstPoints(state, limit)) {
    reduction.limit = limit;
    reduction.beyondLimit = blockPoints - acceptedPointCount(state);
  }
  return reduction;
}

}  // namespace kartovan::tools
