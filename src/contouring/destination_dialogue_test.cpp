/*
 * Checks the destination dialogue on two levels: the answer functions directly, and the whole
 * dialogue with scripted keys. The dialogue tests put the cursor on row 3, type all the keys in
 * advance, run chooseDestination and then compare the stored state, the screen rows and the tones.
 * Since the keys are consumed in order, a question too many or too few would shift the later
 * answers.
 */
#include "contouring/destination_dialogue.h"

#include <gtest/gtest.h>

#include "dialogue/file_identification.h"

#include "support/test_session.h"
#include "support/screen_text.h"

namespace kartovan {
namespace {

const std::string kDestinationPrompt = "Enter destination of map-file <SCRN:>               : ";
// The question is padded to 60 characters before its "= ", matching the column passed to
// askIntegerAt.
const std::string kCharactersPrompt = padTo("Enter the maximum number of characters/panel <80>", 60) + "= ";

TEST(DestinationAnswer, OnlyTheEmptyAnswerAndExactlyLowerCasePrinterAreChanged) {
  // "Lpt1:", "LPT1" and "scrn:" miss a device name only by case or by the colon, and must come
  // back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"", "SCRN:"}, {"lpt1:", "LPT1:"}, {"LPT1:", "LPT1:"}, {"Lpt1:", "Lpt1:"},
      {"LPT1", "LPT1"}, {"scrn:", "scrn:"}, {"B:MAP.OUT", "B:MAP.OUT"},
  };
  for (const auto& [answer, destination] : cases) EXPECT_EQ(normaliseDestination(answer), destination) << answer;
}

TEST(CharactersPerPanelAnswer, BelowOneIsTheDefaultAndOneToFifteenAreRefused) {
  // The values lie on both sides of each limit: 0 and 1 for the default, 15 and 16 for the
  // refusal. 300 shows that no upper limit applies here.
  const std::pair<Integer, std::optional<Integer>> cases[] = {
      {0, 80}, {-5, 80}, {-32768, 80}, {1, std::nullopt}, {15, std::nullopt},
      {16, 16}, {80, 80}, {132, 132}, {300, 300},
  };
  for (const auto& [answer, accepted] : cases) EXPECT_EQ(judgeCharactersPerPanel(answer), accepted) << answer;
}

TEST(DestinationDialogue, DevicesNeedNoConfirmation) {
  using Kind = MapDestination::Kind;
  const std::pair<const char*, Kind> cases[] = {{"\r", Kind::kScreen}, {"lpt1:\r", Kind::kPrinter}, {"LPT1:\r", Kind::kPrinter}};
  for (const auto& [keys, destination] : cases) {
    TestSession t;
    t.session.console.locate(3, 1);
    // The "132" answers the panel width, and the final space is the key press that ends the wait
    // before printing.
    t.terminal.type(std::string(keys) + "132\r ");
    chooseDestination(t.session);
    EXPECT_EQ(t.session.state.contouring.destination, (MapDestination{destination, {}}));
    EXPECT_EQ(t.session.state.contouring.charactersPerPanel, 132);
    EXPECT_EQ(t.row(4), "");
    EXPECT_EQ(t.row(5), kCharactersPrompt + "132");
    EXPECT_EQ(t.row(6), "");
    EXPECT_EQ(t.row(7), "press any key to begin printing map...");
    // Had a confirmation been asked, it would have taken "132" as its answer and upset the keys
    // after it.
    EXPECT_EQ(t.terminal.keysLeft(), 0u);
  }
}

TEST(DestinationDialogue, AFileNameIsConfirmedAndAskedAgainUnlessTheAnswerIsY) {
  TestSession t;
  t.session.console.locate(3, 1);
  // In order: LPT1 is turned down with N, scrn: with "yes", which does not count as y, and Lpt1:
  // is accepted with y. The empty answer then takes the default width, and the space ends the key
  // wait.
  t.terminal.type("LPT1\rN\rscrn:\ryes\rLpt1:\ry\r\r ");
  chooseDestination(t.session);
  EXPECT_EQ(t.session.state.contouring.destination, (MapDestination{MapDestination::Kind::kFile, "Lpt1:"}));
  EXPECT_EQ(t.session.state.contouring.charactersPerPanel, 80);
  EXPECT_EQ(t.row(3), kDestinationPrompt + "LPT1");
  EXPECT_EQ(t.row(4), padTo("This is the Map-file spec. you entered", 60) + ": LPT1");
  EXPECT_EQ(t.row(5), "Is this ok <N> ? N");
  EXPECT_EQ(t.row(6), kDestinationPrompt + "scrn:");
  EXPECT_EQ(t.row(7), padTo("This is the Map-file spec. you entered", 60) + ": scrn:");
  EXPECT_EQ(t.row(8), "Is this ok <N> ? yes");
  EXPECT_EQ(t.row(9), kDestinationPrompt + "Lpt1:");
  EXPECT_EQ(t.row(11), "Is this ok <N> ? y");
  EXPECT_EQ(t.row(12), "");
  // The prompt ends in a space, which the expected row leaves out as nothing was typed after it.
  EXPECT_EQ(t.row(13), kCharactersPrompt.substr(0, kCharactersPrompt.size() - 1));  // the empty answer
  // Turning down a file name is an ordinary answer, not an error, so no tone is expected.
  EXPECT_TRUE(t.terminal.tones.empty());
}

// Neither the grid the map is drawn from nor the survey data may be
// replaced by the map.
TEST(DestinationDialogue, TheGridSaveAndControlPointFilesAreRefusedAsTheMapFile) {
  // A new session for each name keeps the rows and tones of one case out of the other.
  for (const std::string refused : {"SURVEY.GRD", "SURVEY.XYZ"}) {
    TestSession t;
    t.session.state.gridSaveFilespec = "SURVEY.GRD";
    t.session.state.controlPointFilespec = "SURVEY.XYZ";
    t.session.console.locate(3, 1);
    // No Y or N follows the refused name, because the refusal comes before the confirmation; the Y
    // belongs to MAP.OUT.
    t.terminal.type(refused + "\rMAP.OUT\rY\r\r ");
    chooseDestination(t.session);
    EXPECT_EQ(t.session.state.contouring.destination, (MapDestination{MapDestination::Kind::kFile, "MAP.OUT"}));
    EXPECT_EQ(t.row(3), kDestinationPrompt + refused);
    EXPECT_EQ(t.row(4), std::string(kInvalidFilespecMessage)) << refused;
    EXPECT_EQ(t.row(5), kDestinationPrompt + "MAP.OUT");
    EXPECT_EQ(t.row(6), padTo("This is the Map-file spec. you entered", 60) + ": MAP.OUT");
    EXPECT_EQ(t.terminal.tones, (std::vector<ScriptedTerminal::Tone>{{130, 5.0}})) << refused;
  }
}

TEST(DestinationDialogue, CharactersPerPanelBelowSixteenAreRefusedAndBelowOneTakeTheDefault) {
  TestSession t;
  t.session.console.locate(3, 1);
  // The empty answer selects the screen without a confirmation. Then 15 and 1 are refused, and -5
  // ends the loop with the default.
  t.terminal.type("\r15\r1\r-5\r ");
  chooseDestination(t.session);
  EXPECT_EQ(t.session.state.contouring.charactersPerPanel, 80);
  // Each refusal adds one message row, so the three width prompts fall on rows 5, 7 and 9.
  EXPECT_EQ(t.row(5), kCharactersPrompt + "15");
  EXPECT_EQ(t.row(6), "ERROR--characters/panel must be at least 16");
  EXPECT_EQ(t.row(7), kCharactersPrompt + "1");
  EXPECT_EQ(t.row(8), "ERROR--characters/panel must be at least 16");
  EXPECT_EQ(t.row(9), kCharactersPrompt + "-5");
  EXPECT_EQ(t.row(10), "");
  EXPECT_EQ(t.row(11), "press any key to begin printing map...");
  // Two tones for the two refusals; -5 is replaced by the default silently.
  EXPECT_EQ(t.terminal.tones, (std::vector<ScriptedTerminal::Tone>{{130, 4.5}, {130, 4.5}}));
}

}  // namespace
}  // namespace kartovan
