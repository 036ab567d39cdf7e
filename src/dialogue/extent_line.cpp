/*
 * Prints one coordinate's extent as a single line: the axis letter heads each label, and a tab
 * before each zone move sets the column it starts from.
 */
#include "dialogue/extent_line.h"

#include <string>

namespace kartovan {

void printExtentLine(OutputChannel& screen, char axis, Real minimum, Real maximum, Real range) {
  const std::string name(1, axis);
  screen.printText(name + "-minimum = ");
  screen.printNumber(minimum);
  screen.tab(25);
  screen.nextZone();
  screen.printText(name + "-maximum = ");
  screen.printNumber(maximum);
  screen.tab(50);
  screen.nextZone();
  screen.printText(name + "-range = ");
  screen.printNumber(range);
  screen.endLine();
}

}  // namespace kartovan
