/*
 * Turns a time of day into text by way of one number, the seconds since midnight, so that rounding
 * carries by plain division: 13:45:59.50 becomes 49560 s, which reads 13:46:00.
 */
#include "dialogue/time_text.h"

namespace kartovan {

namespace {
// Takes 0 to 99; a larger value gives a tens character beyond '9'.
void appendTwoDigits(std::string& text, int value) {
  text += static_cast<char>('0' + value / 10);
  text += static_cast<char>('0' + value % 10);
}
}  // namespace

std::string formatTimeOfDay(TimeOfDay time) {
  constexpr int kSecondsPerDay = 24 * 60 * 60;
  int seconds = (time.hours * 60 + time.minutes) * 60 + time.seconds;
  if (time.hundredths >= 50) ++seconds;
  seconds %= kSecondsPerDay;
  std::string text;
  appendTwoDigits(text, seconds / 3600);
  text += ':';
  appendTwoDigits(text, seconds / 60 % 60);
  text += ':';
  appendTwoDigits(text, seconds % 60);
  return text;
}

}  // namespace kartovan
