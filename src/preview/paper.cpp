/*
 * Finds a sheet size by its exact name in a constant table and derives where the centred print
 * line begins on it.
 */
#include "preview/paper.h"

#include <array>

namespace kartovan {

namespace {
constexpr double kMillimetresPerInch = 25.4;
constexpr std::array kPapers{
    Paper{"letter", 8.5, 11.0},
    Paper{"a4", 210 / kMillimetresPerInch, 297 / kMillimetresPerInch},
    Paper{"fanfold", 9.5, 11.0},
};
}  // namespace

std::optional<Paper> paperNamed(std::string_view name) {
  for (const Paper& paper : kPapers) {
    if (paper.name == name) return paper;
  }
  return std::nullopt;
}

// Letter gives (8.5 - 8) / 2 = 0.25 inch, fanfold 0.75.
double leftMarginInches(const Paper& paper) { return (paper.widthInches - kPrintLineInches) / 2; }

}  // namespace kartovan
