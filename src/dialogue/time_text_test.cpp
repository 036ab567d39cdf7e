/*
 * Checks formatTimeOfDay against a table of times and their exact texts, with cases on both sides
 * of the rounding limit.
 */
#include "dialogue/time_text.h"

#include <gtest/gtest.h>

namespace kartovan {
namespace {

TEST(TimeTextTest, FormatsAndRoundsTheTimeOfDay) {
  const struct {
    TimeOfDay time;
    const char* text;
  } cases[] = {
      {{0, 0, 0, 0}, "00:00:00"},
      {{9, 5, 7, 0}, "09:05:07"},
      {{13, 45, 30, 49}, "13:45:30"},
      {{13, 45, 30, 50}, "13:45:31"},
      {{13, 45, 30, 99}, "13:45:31"},
      {{13, 45, 59, 50}, "13:46:00"},
      {{13, 59, 59, 50}, "14:00:00"},
      {{23, 59, 59, 49}, "23:59:59"},
      {{23, 59, 59, 50}, "00:00:00"},
      {{12, 0, 0, 0}, "12:00:00"},
  };
  for (const auto& c : cases) {
    // A failed EXPECT_EQ lets the loop run on, so the message names the time of the failing case.
    EXPECT_EQ(formatTimeOfDay(c.time), c.text)
        << c.time.hours << ":" << c.time.minutes << ":" << c.time.seconds << "." << c.time.hundredths;
  }
}

}  // namespace
}  // namespace kartovan
