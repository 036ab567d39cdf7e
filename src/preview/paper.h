// The paper a printout is previewed on. The print line is 8 inches wide,
// centred on the sheet; the first line is printed a quarter inch below the
// sheet's top edge, and the printer's form length starts as the sheet's height.
#pragma once

#include <optional>
#include <string_view>

namespace kartovan {

struct Paper {
  std::string_view name;
  double widthInches = 0;
  double heightInches = 0;
};

inline constexpr double kPrintLineInches = 8.0;
inline constexpr double kTopMarginInches = 0.25;

// "letter" (8.5 x 11 in), "a4" (210 x 297 mm) or "fanfold" (continuous
// 9.5 x 11 in with its tractor strips); nothing for any other name.
std::optional<Paper> paperNamed(std::string_view name);

// The distance from the sheet's left edge to the first column.
double leftMarginInches(const Paper& paper);

}  // namespace kartovan
