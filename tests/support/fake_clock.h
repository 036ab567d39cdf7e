// A clock for tests: it shows the time of day in `time` (09:05:07.00 unless
// set), which stays as set.
#pragma once

#include "dialogue/devices.h"

namespace kartovan {

class FakeClock : public Clock {
 public:
  TimeOfDay timeOfDay() override { return time; }

  TimeOfDay time{9, 5, 7, 0};
};

}  // namespace kartovan
