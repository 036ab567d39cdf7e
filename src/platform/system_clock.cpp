#include "platform/system_clock.h"

#include <time.h>

namespace kartovan {

TimeOfDay SystemClock::timeOfDay() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  TimeOfDay time;
  time.hours = local.tm_hour;
  time.minutes = local.tm_min;
  // A leap second shows as the 59th.
  time.seconds = local.tm_sec < 60 ? local.tm_sec : 59;
  time.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return time;
}

}  // namespace kartovan
