/*
 * Builds the program's screen dialogue from a few steps: print a text, tab to a column, then hand
 * over to the answer readers for the marker and the input. Output goes through the session's
 * screen channel, while clearing and cursor placement go straight to the console beneath it. The
 * channel takes its column from that console, so the two stay in step.
 */
#include "dialogue/screen_conventions.h"

#include "dialogue/answer_line.h"
#include "dialogue/answers.h"
#include "dialogue/session.h"

namespace kartovan {

void screenTitle(Session& session, std::string_view title) {
  session.console.clear();
  std::string line(title);
  // A title of 80 or more characters gets no filler and is not cut.
  if (line.size() < 80) line.append(80 - line.size(), '=');
  session.screen.printText(line);
  session.screen.endLine();
}

std::string askTextAt(Session& session, std::string_view request, int column, std::string_view marker) {
  session.screen.printText(request);
  session.screen.tab(column);
  return askText(session, marker, PromptForm::kPlain);
}

Real askNumberAt(Session& session, std::string_view request, int column) {
  session.screen.printText(request);
  session.screen.tab(column);
  return askNumber(session, "= ", PromptForm::kPlain);
}

Integer askIntegerAt(Session& session, std::string_view request, int column) {
  session.screen.printText(request);
  session.screen.tab(column);
  return askInteger(session, "= ", PromptForm::kPlain);
}

// With defaultYes true, "N" and "n" give true, while "", "no" and "y" give false.
bool isOtherChoice(std::string_view answer, bool defaultYes) {
  if (answer.size() != 1) return false;
  const char letter = defaultYes ? 'N' : 'Y';
  return answer[0] == letter || answer[0] == letter + ('a' - 'A');
}

bool askYesNoAt(Session& session, std::string_view question, int column, bool defaultYes) {
  session.screen.printText(question);
  session.screen.tab(column);
  const std::string answer = askText(session, "", PromptForm::kQuestion);
  // An unrecognised answer falls back to the default: "no" to a default-yes question still counts
  // as yes.
  return isOtherChoice(answer, defaultYes) ? !defaultYes : defaultYes;
}

void errorTone(Session& session, double ticks) { session.terminal().tone(kToneHz, ticks); }

void bottomRowKeyWait(Session& session) {
  // The cursor has to be placed first, since the text is printed wherever it stands.
  session.console.locate(Console::kRows, 1);
  session.screen.printText("press any key to continue...");
  waitForKey(session);
}

void printLine(Session& session, std::string_view text) {
  session.screen.printText(text);
  session.screen.endLine();
}

void printRule(Session& session, char c, int count) { printLine(session, std::string(static_cast<std::size_t>(count), c)); }

}  // namespace kartovan
