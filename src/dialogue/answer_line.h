// The typed answer line: characters are echoed through the console model (so
// they wrap and scroll as the model says), the erase key removes the last
// one, Enter ends the line and moves the cursor to the next row. A character
// beyond the 255th is refused with a short beep.
#pragma once

#include <string>

namespace kartovan {

class Session;

inline constexpr std::size_t kMaxAnswerLength = 255;

// Reads one answer line. Throws InputEnded when input ends first.
std::string readAnswerLine(Session& session);

// Waits for any key and takes it without echo. Throws InputEnded when input ends.
void waitForKey(Session& session);

}  // namespace kartovan
