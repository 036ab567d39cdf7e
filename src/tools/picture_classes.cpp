/*
 * Turns the class options into a ClassRequest, and the request with a grid's values into the
 * bounds, colours, labels and line levels of a picture. classRequestOf lets through at most one
 * way of classing, and pictureClasses takes the one that is set, or else the character map's
 * levels. Levels given, stepped or cut at quantiles all pass through splitAt, which needs them
 * rising and keeps those strictly inside the Z range. classOf then finds a value's class among the
 * same bounds.
 */
#include "tools/picture_classes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "cairo/colour_ramp.h"
#include "cairo/round_numbers.h"
#include "contouring/contour_levels.h"
#include "grid_save/node_record.h"
#include "tools/option_answers.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

namespace {

// Class numbers are kept in a std::uint8_t, so the limit has to stay below 256.
constexpr std::size_t kMostClasses = 250;
constexpr int kDefaultQuantiles = 10;

// Colours along the ramp for `count` classes, its ends for the first and last.
std::vector<std::uint32_t> rampColours(std::size_t count) {
  std::vector<std::uint32_t> colours;
  for (std::size_t k = 0; k < count; ++k) {
    // Five classes take the ramp at 0, 0.25, 0.5, 0.75 and 1; a single class would divide by zero
    // and takes the middle.
    colours.push_back(viridis(count > 1 ? static_cast<double>(k) / static_cast<double>(count - 1) : 0.5).packed());
  }
  return colours;
}

// Classes between the values' least and greatest, split at the levels inside.
void splitAt(PictureClasses& classes, const std::vector<double>& levels, double low, double high) {
  classes.bounds = {low};
  for (const double level : levels) {
    // With Z from 2 to 10, levels 0, 5 and 10 give the bounds 2, 5, 10: a level on either end
    // would add a class of no width.
    if (level > low && level < high) classes.bounds.push_back(level);
  }
  classes.bounds.push_back(high);
  if (classes.bounds.size() - 1 > kMostClasses) throw UsageError("the levels give more than 250 classes");
}

// The values to the fewest significant digits (two or more) at which they
// still rise, so that quantile bounds read as round numbers.
std::vector<double> roundedApart(const std::vector<double>& values) {
  for (int digits = 2; digits < 8; ++digits) {
    std::vector<double> rounded;
    for (const double value : values) {
      if (value == 0) {
        rounded.push_back(0);
        continue;
      }
      // The power of ten that leaves `digits` figures before the point: 1234 at two digits is
      // scaled by 0.01 to 12.34, rounded to 12 and written back as 1200. Zero has no logarithm and
      // is handled above.
      const double scale = std::pow(10.0, digits - 1 - std::floor(std::log10(std::fabs(value))));
      rounded.push_back(std::round(value * scale) / scale);
    }
    // One pair of equal neighbours is enough to try another digit: 1234 and 1241 both become 1200
    // at two digits, but 1230 and 1240 at three.
    if (std::adjacent_find(rounded.begin(), rounded.end(), std::greater_equal<>()) == rounded.end()) return rounded;
  }
  return values;
}

}  // namespace

std::uint8_t PictureClasses::classOf(float value) const {
  if (bounds.size() < 3) return 0;
  // A value on an inner bound belongs to the class above it, and the two ends are left out of the
  // search: with bounds 0, 10, 20, 30 the value 10 is in class 1 and 30 in class 2, the last.
  const auto at = std::upper_bound(bounds.begin() + 1, bounds.end() - 1, static_cast<double>(value));
  return static_cast<std::uint8_t>(at - (bounds.begin() + 1));
}

ClassRequest classRequestOf(const ParsedOptions& options) {
  ClassRequest request;
  const int given = (options.has("--levels") ? 1 : 0) + (options.has("--interval") ? 1 : 0) + (options.has("--classes") ? 1 : 0);
  if (given > 1) throw UsageError("give one of --levels, --interval and --classes");
  if (const auto list = options.value("--levels")) {
    request.levels = numberListAnswer("--levels", *list);
    std::sort(request.levels.begin(), request.levels.end());
    request.levels.erase(std::unique(request.levels.begin(), request.levels.end()), request.levels.end());
  }
  if (const auto interval = options.value("--interval")) {
    request.interval = numberAnswer("--interval", *interval);
    if (!(request.interval > 0) || !std::isfinite(request.interval)) {
      refuseAnswer("--interval", *interval, "the interval must be above 0");
    }
  }
  if (const auto scheme = options.value("--classes")) {
    if (*scheme == "quantile") {
      request.quantiles = kDefaultQuantiles;
    } else if (scheme->rfind("quantile:", 0) == 0) {
      const double count = numberAnswer("--classes", scheme->substr(9));
      if (!(count >= 2 && count <= 100) || count != std::floor(count)) {
        refuseAnswer("--classes", *scheme, "the number of quantile classes must be a whole number from 2 to 100");
      }
      request.quantiles = static_cast<int>(count);
    } else {
      refuseAnswer("--classes", *scheme, "the classes are 'quantile' or 'quantile:N'");
    }
  }
  return request;
}

PictureClasses pictureClasses(const ClassRequest& request, const ContourLevels* mapLevels,
                              const std::vector<float>& values, float zMinimum, float zMaximum) {
  PictureClasses classes;
  classes.title = "Z";
  const double low = zMinimum, high = zMaximum;
  if (!(high > low)) {
    // One value everywhere: one class, no lines.
    classes.bounds = {low, high};
    classes.colours = rampColours(1);
    classes.boundLabels = {distinctNumbers({low}).front(), ""};
    return classes;
  }
  if (!request.levels.empty()) {
    splitAt(classes, request.levels, low, high);
    classes.lineLevels = request.levels;
  } else if (request.interval > 0) {
    const double first = std::ceil(low / request.interval), last = std::floor(high / request.interval);
    // Checked before the loop, so a tiny interval is refused before it fills memory with levels.
    if (last - first > static_cast<double>(kMostClasses)) throw UsageError("--interval: it gives more than 250 classes");
    // From 3 to 27 at 5, k runs from 1 to 5 for the levels 5 to 25; multiplying rather than adding
    // keeps rounding errors from piling up.
    for (double k = first; k <= last; ++k) classes.lineLevels.push_back(k * request.interval);
    splitAt(classes, classes.lineLevels, low, high);
    classes.indexInterval = request.interval * 5;
  } else if (request.quantiles > 0) {
    std::vector<float> defined;
    for (const float value : values) {
      if (value != kUndefinedNodeValue) defined.push_back(value);
    }
    std::sort(defined.begin(), defined.end());
    std::vector<double> cuts;
    for (int k = 1; k < request.quantiles && !defined.empty(); ++k) {
      // Ten values in four classes are cut at indices 2, 5 and 7 of the sorted list.
      cuts.push_back(defined[defined.size() * static_cast<std::size_t>(k) / static_cast<std::size_t>(request.quantiles)]);
    }
    // A value that fills several quantiles gives the same cut more than once; dropping the repeats
    // leaves fewer classes than asked for, but rising cuts.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    splitAt(classes, roundedApart(cuts), low, high);
    classes.lineLevels.assign(classes.bounds.begin() + 1, classes.bounds.end() - 1);
    classes.title = "Z, quantiles";
  } else if (mapLevels != nullptr) {
    classes.mapCells = true;
    for (Integer k = 0; k <= kContourClassCount; ++k) classes.bounds.push_back(contourLevel(*mapLevels, k));
    for (int k = 0; k < kContourClassCount; ++k) classes.colours.push_back(classColour(k));
    classes.lineLevels.assign(classes.bounds.begin(), classes.bounds.end() - 1);
    classes.boundLabels = distinctNumbers(classes.bounds);
    return classes;
  }
  classes.colours = rampColours(classes.bounds.size() - 1);
  classes.boundLabels = boundNumbers(classes.bounds);
  return classes;
}

}  // namespace kartovan::tools
