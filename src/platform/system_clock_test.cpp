#include "platform/system_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kartovan {
namespace {

int secondOfDay(const TimeOfDay& time) { return (time.hours * 60 + time.minutes) * 60 + time.seconds; }

TEST(SystemClockTest, TimeOfDayIsTheLocalTimeInRange) {
  SystemClock clock;
  const time_t before = ::time(nullptr);
  const TimeOfDay now = clock.timeOfDay();
  tm local{};
  ::localtime_r(&before, &local);

  EXPECT_GE(now.hours, 0);
  EXPECT_LE(now.hours, 23);
  EXPECT_GE(now.minutes, 0);
  EXPECT_LE(now.minutes, 59);
  EXPECT_GE(now.seconds, 0);
  EXPECT_LE(now.seconds, 59);
  EXPECT_GE(now.hundredths, 0);
  EXPECT_LE(now.hundredths, 99);
  // Local, not UTC: within two seconds of what the C library says (modulo
  // midnight).
  const int expected = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  const int apart = (secondOfDay(now) - expected + 86400) % 86400;
  EXPECT_LE(apart, 2);
}

TEST(SystemClockTest, HundredthsFollowTheSubsecondClock) {
  // Over a second of samples the hundredths take many values, not just one.
  SystemClock clock;
  int lowest = 100;
  int highest = -1;
  for (int i = 0; i < 60; ++i) {
    const int hundredths = clock.timeOfDay().hundredths;
    lowest = std::min(lowest, hundredths);
    highest = std::max(highest, hundredths);
    std::this_thread::sleep_for(std::chrono::milliseconds(17));
  }
  EXPECT_GE(highest - lowest, 50);
}

}  // namespace
}  // namespace kartovan
