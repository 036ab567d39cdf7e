// The time of day as the screens show it.
#pragma once

#include <string>

#include "dialogue/devices.h"

namespace kartovan {

// "hh:mm:ss" on the 24-hour clock, two digits each. The hundredths round
// the seconds to the nearest whole second (50 and more round up), carrying
// into the minutes and hours; 23:59:59.50 becomes 00:00:00.
std::string formatTimeOfDay(TimeOfDay time);

}  // namespace kartovan
