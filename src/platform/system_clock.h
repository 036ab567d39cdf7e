// The host's clock: the local time of day for the screens that show it.
#pragma once

#include "dialogue/devices.h"

namespace kartovan {

class SystemClock : public Clock {
 public:
  // Local wall-clock time, in hundredths of a second (truncated).
  TimeOfDay timeOfDay() override;
};

}  // namespace kartovan
