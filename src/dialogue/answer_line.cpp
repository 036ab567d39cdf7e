/*
 * Builds an answer key by key, changing the string and the console together so that the screen
 * shows what will be returned. Both public functions take keys through nextKey, which reports an
 * interrupt or the end of input by throwing.
 */
#include "dialogue/answer_line.h"

#include "dialogue/run_control.h"
#include "dialogue/session.h"

namespace kartovan {

namespace {
Key nextKey(Session& session) {
  std::optional<Key> key = session.terminal().readKey(session.console);
  // Checked before the missing key, so an interrupt during the read is not mistaken for ended
  // input.
  throwIfInterrupted();
  if (!key) throw InputEnded{};
  return *key;
}
}  // namespace

std::string readAnswerLine(Session& session) {
  Console& console = session.console;
  std::string line;
  for (;;) {
    const Key key = nextKey(session);
    switch (key.kind) {
      case Key::Kind::kEnter:
        console.lineEnd();
        session.terminal().refresh(console);
        return line;
      case Key::Kind::kErase:
        // With nothing typed, stepping back would run into the prompt.
        if (!line.empty()) {
          line.pop_back();
          console.stepBack();
          console.setCell(console.row(), console.column(), ' ');
        }
        break;
      case Key::Kind::kCharacter:
        if (line.size() >= kMaxAnswerLength) {
          session.terminal().beep();
        } else {
          line += key.byte;
          console.put(key.byte);
        }
        break;
      case Key::Kind::kOther:
        break;
    }
  }
}

void waitForKey(Session& session) { nextKey(session); }

}  // namespace kartovan
