/*
 * Asks where the map goes and how wide its panels are, repeating each question until the answer is
 * acceptable. The judging of answers is kept in functions that need no session, while the asking
 * functions handle prompts, refusals and tones. The results are left in the contouring state
 * before the final key wait.
 */
#include "contouring/destination_dialogue.h"

#include <utility>

#include "dialogue/answer_line.h"
#include "dialogue/answers.h"
#include "dialogue/file_identification.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"

namespace kartovan {

std::string normaliseDestination(std::string answer) {
  if (answer.empty()) return std::string(kScreenDestination);
  if (answer == "lpt1:") return std::string(kPrinterDestination);
  return answer;
}

// The comparisons respect case, so after normalising, "scrn:" and "Lpt1:" are still file names and
// go through the file checks.
MapDestination mapDestinationOf(std::string answer) {
  std::string destination = normaliseDestination(std::move(answer));
  if (destination == kScreenDestination) return {MapDestination::Kind::kScreen, {}};
  if (destination == kPrinterDestination) return {MapDestination::Kind::kPrinter, {}};
  return {MapDestination::Kind::kFile, std::move(destination)};
}

std::optional<Integer> judgeCharactersPerPanel(Integer answer) {
  // This test has to come first: 0 and -5 are also below 16 and would otherwise be refused instead
  // of giving 80.
  if (answer < 1) return kDefaultCharactersPerPanel;
  if (answer < kSmallestCharactersPerPanel) return std::nullopt;
  return answer;
}

namespace {

// Shows the file name and asks whether it is right; only "Y" or "y" is yes.
bool confirmFileDestination(Session& session, const std::string& destination) {
  session.screen.printText("This is the Map-file spec. you entered");
  session.screen.tab(60);
  session.screen.printText(": ");
  session.screen.printText(destination);
  session.screen.endLine();
  return isOtherChoice(askText(session, "Is this ok <N> ", PromptForm::kQuestion), false);
}

// Both a refused file name and an answer other than yes at the confirmation lead back to the
// destination prompt, so a file is returned only after passing both.
MapDestination askDestination(Session& session) {
  for (;;) {
    MapDestination destination =
        mapDestinationOf(askText(session, "Enter destination of map-file <SCRN:>               : ", PromptForm::kPlain));
    // A device has no file name to compare or confirm, so it is returned at once.
    if (destination.kind != MapDestination::Kind::kFile) return destination;
    // The map must not replace the grid it is drawn from, nor the survey data.
    if (session.devices.fileSystem.sameFile(destination.fileName, session.state.gridSaveFilespec) ||
        namesControlPointFile(session, destination.fileName)) {
      // Refusing before the confirmation means that a name which cannot be used is not offered for
      // approval.
      refuseFilespec(session);
      continue;
    }
    if (confirmFileDestination(session, destination.fileName)) return destination;
  }
}

Integer askCharactersPerPanel(Session& session) {
  for (;;) {
    // The 80 in the prompt is only text; the default itself comes from judgeCharactersPerPanel.
    const Integer answer = askIntegerAt(session, "Enter the maximum number of characters/panel <80>", 60);
    if (const std::optional<Integer> accepted = judgeCharactersPerPanel(answer)) return *accepted;
    errorTone(session, kShortTone);
    printLine(session, kCharactersPerPanelRefusedMessage);
  }
}

}  // namespace

void chooseDestination(Session& session) {
  ContouringState& contouring = session.state.contouring;
  contouring.destination = askDestination(session);
  session.screen.endLine();
  contouring.charactersPerPanel = askCharactersPerPanel(session);
  session.screen.endLine();
  printLine(session, "press any key to begin printing map...");
  waitForKey(session);
}

}  // namespace kartovan
