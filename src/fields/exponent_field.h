// The picture field "##.###^^^^": exactly 10 characters, a sign position,
// one digit, ".", three digits and a four-character exponent.
#pragma once

#include <string>

#include "fields/real.h"

namespace kartovan {

std::string formatExponentField(Real value);

}  // namespace kartovan
