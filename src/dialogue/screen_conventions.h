// Conventions every screen follows: the screen title, answers behind an
// answer marker at a column, yes/no questions, the error tone and the key
// waits.
#pragma once

#include <string>
#include <string_view>

#include "fields/real.h"

namespace kartovan {

class Session;

// Clears the screen and writes the title followed by "=" up to column 80.
void screenTitle(Session& session, std::string_view title);

// Prints `request`, tabs to `column` and reads the answer behind the marker.
std::string askTextAt(Session& session, std::string_view request, int column, std::string_view marker);
Real askNumberAt(Session& session, std::string_view request, int column);
Integer askIntegerAt(Session& session, std::string_view request, int column);

// A yes/no question: the other choice is taken only for its exact single
// letter in either case. `defaultYes` is true for a "<Y>" question.
bool isOtherChoice(std::string_view answer, bool defaultYes);
// Prints `question`, tabs to `column`, reads the answer behind "? " and
// tells whether the answer is yes.
bool askYesNoAt(Session& session, std::string_view question, int column, bool defaultYes);

// Error tone lengths, in clock ticks.
inline constexpr double kLongTone = 5.0;
inline constexpr double kShortTone = 4.5;
inline constexpr int kToneHz = 130;
void errorTone(Session& session, double ticks);

// "press any key to continue..." at row 25, column 1, then the key wait.
void bottomRowKeyWait(Session& session);

// A text on the screen followed by a line end.
void printLine(Session& session, std::string_view text);

// A line of `count` copies of `c` followed by a line end.
void printRule(Session& session, char c, int count = 80);

}  // namespace kartovan
