// The title screen and the File Identification Sequence through the
// scripted terminal, compared row by row.
#include <gtest/gtest.h>

#include "dialogue/file_identification.h"
#include "app/main_sequence.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/title_screen.h"
#include "support/test_session.h"
#include "support/screen_text.h"

namespace kartovan {
namespace {

// The terminal keeps the screen as it stood at each key read, so the rows checked are those on
// view during the wait. Its rows count from 0: rows[1] is screen row 2.
TEST(TitleScreen, RowsAsDrawnBeforeTheKeyWait) {
  TestSession t;
  t.terminal.type(" ");
  showTitleScreen(t.session);
  ASSERT_EQ(t.terminal.screensAtKeyReads.size(), 1u);
  const ScreenRows& rows = t.terminal.screensAtKeyReads[0];
  // The rule fills the row exactly: 31 signs, 17 characters of title and 32 signs make 80.
  EXPECT_EQ(rows[0], std::string(31, '=') + "KARTOVAN Ver. 2.0" + std::string(32, '='));
  EXPECT_EQ(rows[0].size(), 80u);
  EXPECT_EQ(rows[1].find_first_not_of(' '), 30u);  // row 2 begins at column 31
  EXPECT_EQ(rows[6], "");
  EXPECT_EQ(rows[7], "     KARTOVAN is a gridding and contouring program for the IBM PC and EPSON MX");
  EXPECT_EQ(rows[9], "     Gridding can be performed with or without subsequent contouring because the");
  EXPECT_EQ(rows[10], "grid that is generated is saved in a `grid-save` file of your specification.");
  EXPECT_EQ(rows[18], "Polyconic.  Calculations are made for the western hemisphere using a Clarke 1866");
  EXPECT_EQ(rows[19], "spheroid.  Input must be in decimal degrees.  Output is in meters.");
  EXPECT_EQ(rows[21], "although it can be directed to the line printer-LPT1:, or a disk file-B:MAP.OUT.");
  EXPECT_EQ(rows[22], "Default responses,if permitted, are shown within <>.");
  EXPECT_EQ(rows[23], "");
  EXPECT_EQ(rows[24], "press any key to continue...");
}

TEST(TitleScreen, AKeyTypedEarlyEndsTheWaitAndAnyKeyCounts) {
  TestSession t;
  t.terminal.press(Key::other());  // a function key, typed before the wait began
  showTitleScreen(t.session);
  EXPECT_EQ(t.terminal.keysLeft(), 0u);
}

// The last argument of askYesNoAt is the answer that stands by default. Only the single opposite
// letter, in either case and with blanks around it ignored, overturns it; a spelled-out word or an
// empty answer leaves it as it is.
TEST(YesNo, OnlyTheExactOtherLetterTakesTheOtherChoice) {
  struct Case {
    const char* answer;
    bool yes;
  };
  const Case cases[] = {{"y", true}, {"Y", true}, {" Y ", true}, {"yes", false},
                        {"YES", false}, {"n", false}, {"", false}};
  for (const Case& c : cases) {
    TestSession t;
    t.terminal.type(std::string(c.answer) + "\r");
    EXPECT_EQ(askYesNoAt(t.session, "Do you want to make a contour map <N>", 60, false), c.yes)
        << "answer «" << c.answer << "»";
    // The row shows the answer as typed, not trimmed: " Y " gives two blanks between the question
    // mark and the letter. Trailing blanks are cut because row() returns none, so the empty answer
    // leaves a row ending in "?".
    std::string expected = padTo("Do you want to make a contour map <N>", 60) + "? " + c.answer;
    expected.erase(expected.find_last_not_of(' ') + 1);
    EXPECT_EQ(t.row(1), expected);
  }
  // The same rule the other way round: where yes is the default, "n" is the letter that overturns
  // it.
  TestSession t;
  t.terminal.type("n\r");
  EXPECT_FALSE(askYesNoAt(t.session, "Is this Ok <Y> ", 45, true));
}

TEST(FileIdentification, UndisturbedScreenRows) {
  TestSession t;
  // The first Enter takes the default <N>, so both names are asked for, the grid-save file first.
  t.terminal.type("\rGRID.SAV\rPOINTS.XYZ\r");
  EXPECT_EQ(runFileIdentification(t.session), FileIdentificationResult::kControlPointFile);
  EXPECT_EQ(t.row(1), "File Identification Sequence" + std::string(52, '='));
  EXPECT_EQ(t.row(2), "");
  EXPECT_EQ(t.row(3), padTo("Do you have an existing grid-save file <N>", 60) + "?");
  EXPECT_EQ(t.row(4), "");
  EXPECT_EQ(t.row(5), padTo("Enter filespec of Grid-save file", 60) + ": GRID.SAV");
  EXPECT_EQ(t.row(6), "");
  EXPECT_EQ(t.row(7), padTo("Enter filespec of Control Point file", 60) + ": POINTS.XYZ");
  EXPECT_EQ(t.session.state.gridSaveFilespec, "GRID.SAV");
  EXPECT_EQ(t.session.state.controlPointFilespec, "POINTS.XYZ");
}

TEST(FileIdentification, ExistingGridSaveFileSkipsTheControlPointQuestion) {
  TestSession t;
  // After a yes one name is enough. Row 7, where the control point question would stand, stays
  // empty, and no typed key is left over.
  t.terminal.type("Y\rOLD.GRD\r");
  EXPECT_EQ(runFileIdentification(t.session), FileIdentificationResult::kExistingGridSaveFile);
  EXPECT_EQ(t.row(7), "");
  EXPECT_EQ(t.terminal.keysLeft(), 0u);
}

TEST(FileIdentification, YesSpelledOutCountsAsNo) {
  TestSession t;
  // Were "yes" taken as a yes, G would name an existing grid and P would never be read; the result
  // shows that both names were asked for.
  t.terminal.type("yes\rG\rP\r");
  EXPECT_EQ(runFileIdentification(t.session), FileIdentificationResult::kControlPointFile);
}

TEST(FileIdentification, EmptyNamesAreRefusedWithToneMessageAndThePromptAgain) {
  TestSession t;
  // In order: the default no, an empty name, a name of blanks only, G, an empty name, P. That
  // makes two refusals at the first name and one at the second.
  t.terminal.type("\r\r   \rG\r\rP\r");
  runFileIdentification(t.session);
  const std::string invalid(kInvalidFilespecMessage);
  // Each refusal puts the message right below the prompt and asks again after an empty row, so the
  // prompt moves down by three: rows 5, 8 and 11, then 13 and 16.
  EXPECT_EQ(t.row(5), padTo("Enter filespec of Grid-save file", 60) + ":");
  EXPECT_EQ(t.row(6), invalid);
  EXPECT_EQ(t.row(7), "");
  EXPECT_EQ(t.row(8), padTo("Enter filespec of Grid-save file", 60) + ":");
  EXPECT_EQ(t.row(9), invalid);
  EXPECT_EQ(t.row(11), padTo("Enter filespec of Grid-save file", 60) + ": G");
  EXPECT_EQ(t.row(13), padTo("Enter filespec of Control Point file", 60) + ":");
  EXPECT_EQ(t.row(14), invalid);
  EXPECT_EQ(t.row(16), padTo("Enter filespec of Control Point file", 60) + ": P");
  // One tone for each of the three refusals, all alike.
  EXPECT_EQ(t.terminal.tones, (std::vector<ScriptedTerminal::Tone>(3, {130, 5.0})));
}

TEST(FileIdentification, TheGridSaveFileIsRefusedAsControlPointFile) {
  TestSession t;
  // The second SURVEY.XYZ repeats the grid-save name and is refused with one tone and the message
  // below the prompt on row 7. Only the next name reaches the state.
  t.terminal.type("\rSURVEY.XYZ\rSURVEY.XYZ\rOTHER.XYZ\r");
  runFileIdentification(t.session);
  EXPECT_EQ(t.row(8), std::string(kInvalidFilespecMessage));
  EXPECT_EQ(t.session.state.controlPointFilespec, "OTHER.XYZ");
  EXPECT_EQ(t.terminal.tones.size(), 1u);
}

TEST(FileIdentification, ResumePointsContinueBelowTheMessageWithoutClearing) {
  TestSession t;
  // The cursor stands on row 5 once the message line has ended, and the question must appear
  // there. Had the screen been cleared, row 4 would have lost the message.
  t.session.console.locate(4, 1);
  t.session.screen.printText("message");
  t.session.screen.endLine();
  t.terminal.type("NEW.XYZ\r");
  runFileIdentification(t.session, ResumePoint::kControlPointFileQuestion);
  EXPECT_EQ(t.row(4), "message");
  EXPECT_EQ(t.row(5), padTo("Enter filespec of Control Point file", 60) + ": NEW.XYZ");

  // Resuming at the first question asks for everything again from the cursor's row, and the new
  // name replaces the one kept from before.
  TestSession u;
  u.session.state.gridSaveFilespec = "KEPT";
  u.session.console.locate(4, 1);
  u.terminal.type("\rG2\rP2\r");
  runFileIdentification(u.session, ResumePoint::kExistingFileQuestion);
  EXPECT_EQ(u.row(4), padTo("Do you have an existing grid-save file <N>", 60) + "?");
  EXPECT_EQ(u.row(6), padTo("Enter filespec of Grid-save file", 60) + ": G2");
  EXPECT_EQ(u.session.state.gridSaveFilespec, "G2");
}

TEST(MainSequence, EndOfInputAtTheTitleScreenEndsTheRunCleanly) {
  // No key is typed, so the first wait already meets the end of input. The run must report this in
  // its result instead of letting an exception out, with no file left open.
  TestSession t;
  const RunResult result = runMainSequence(t.session);
  EXPECT_EQ(result.end, RunEnd::kInputEnded);
  EXPECT_EQ(t.fileSystem.openCount(), 0);
}

}  // namespace
}  // namespace kartovan
