// The typed answer line through the scripted terminal: echo through the
// console model, the erase key, the 255-character limit, and the
// "?Redo from start" retry with the prompt written again.
#include <gtest/gtest.h>

#include "dialogue/answers.h"
#include "dialogue/run_control.h"
#include "support/screen_text.h"
#include "support/test_session.h"

namespace kartovan {
namespace {

TEST(AnswerLine, EchoWrapsAfterColumn80AndEraseTakesBackACharacter) {
  TestSession t;
  t.terminal.type(std::string(79, 'a') + "bc\bd\r");
  EXPECT_EQ(askText(t.session, "", PromptForm::kPlain), std::string(79, 'a') + "bd");
  EXPECT_EQ(t.row(1), std::string(79, 'a') + "b");
  EXPECT_EQ(t.row(2), "d");
  EXPECT_EQ(t.session.console.row(), 3);
  EXPECT_EQ(t.session.console.column(), 1);
}

TEST(AnswerLine, A256thCharacterBeepsAndIsRefused) {
  TestSession t;
  t.terminal.type(std::string(256, 'x') + "\r");
  EXPECT_EQ(askText(t.session, "", PromptForm::kPlain).size(), 255u);
  EXPECT_EQ(t.terminal.beeps, 1);
}

TEST(AnswerLine, RefusedAnswersRepeatThePromptTextInItsForm) {
  TestSession t;
  t.terminal.type("abc\r40000\r3.5\r");
  t.session.screen.printText("Enter skip");
  t.session.screen.tab(20);
  EXPECT_EQ(askInteger(t.session, "= ", PromptForm::kPlain), 4);
  EXPECT_EQ(t.row(1), padTo("Enter skip", 20) + "= abc");
  EXPECT_EQ(t.row(2), "?Redo from start");
  EXPECT_EQ(t.row(3), "= 40000");  // the marker alone, at column 1
  EXPECT_EQ(t.row(4), "Overflow");
  EXPECT_EQ(t.row(5), "?Redo from start");
  EXPECT_EQ(t.row(6), "= 3.5");

  TestSession u;
  u.terminal.type("x\r\r");
  EXPECT_EQ(askNumber(u.session, "Is it", PromptForm::kQuestion), 0);
  EXPECT_EQ(u.row(1), "Is it? x");
  EXPECT_EQ(u.row(3), "Is it?");
}

TEST(AnswerLine, EndOfInputAtAPromptEndsTheRun) {
  TestSession t;
  t.terminal.type("unfinished");
  EXPECT_THROW(askText(t.session, "", PromptForm::kPlain), InputEnded);
}

}  // namespace
}  // namespace kartovan
