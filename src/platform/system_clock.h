// The host's clocks: the local time of day for the screens that show it,
// and a monotonic count of seconds for measuring how long things take.
#pragma once

#include "dialogue/devices.h"

namespace kartovan {

class SystemClock : public Clock {
 public:
  // Local wall-clock time, in hundredths of a second (truncated).
  TimeOfDay timeOfDay() override;
  // Seconds on a clock that setting the date does not move.
  double monotonicSeconds() override;
};

}  // namespace kartovan
