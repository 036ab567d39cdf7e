// The version of the program, shown on the title screen and by
// kartovan-tools --version.
#pragma once

#include <string_view>

namespace kartovan {

inline constexpr std::string_view kProgramVersion = "2.0";

}  // namespace kartovan
