// What the error recovery shows and where the flow goes, through the
// scripted terminal.
#include <gtest/gtest.h>

#include "dialogue/error_recovery.h"
#include "dialogue/run_control.h"
#include "support/test_session.h"

namespace kartovan {
namespace {

// Drives the error recovery with chosen error codes and checks the message, the tone, the keys
// consumed and the way control leaves it. Recovery has three outcomes: it returns so that the
// failed step can be repeated, throws a request to end the run, or throws a request to resume at
// an earlier question. The wrapper that runs a step builds on this by repeating the step after a
// return and letting the throws pass. Keys are queued before each call, because recovery reads
// them while it runs.
TEST(ErrorRecoveryScreen, RetryOutcomesWaitForAKeyAndReturn) {
  struct Case {
    int code;
    const char* message;
  };
  const Case cases[] = {{24, "ERROR--Line Printer is not ready."},
                        {25, "ERROR--Line Printer is not ready."},
                        {27, "ERROR--Line Printer is out of paper"},
                        {70, "ERROR--Disk is write-protected."},
                        {71, "ERROR--Disk drive is not ready."}};
  for (const Case& c : cases) {
    TestSession t;
    t.session.console.locate(3, 1);
    t.session.screen.printText("half a line");
    t.terminal.type(" ");
    recoverFromError(t.session, ProgramError(c.code, FailingStep::kWriteMapLine));
    EXPECT_EQ(t.row(4), c.message) << c.code;
    EXPECT_EQ(t.row(5), "");
    EXPECT_EQ(t.row(6), "press any key when ready to continue...");
    EXPECT_EQ(t.terminal.tones, (std::vector<ScriptedTerminal::Tone>{{130, 5.0}}));
    EXPECT_EQ(t.terminal.keysLeft(), 0u);
  }
}

TEST(ErrorRecoveryScreen, EndOutcomesShowTheirMessageAndTerminate) {
  struct Case {
    int code;
    FailingStep step;
    std::string message;
  };
  // Some codes have a message of their own. The others share the non-recoverable line, whose last
  // number depends on the failing step, so code 53 ends the run here but leads back to a question
  // when a file is being opened for input.
  const Case cases[] = {
      {61, FailingStep::kWriteNodeRecord, "ERROR--Disk is full."},
      {68, FailingStep::kOpenMapChannel, "ERROR--Device specified is unavialable."},
      {72, FailingStep::kWriteNodeRecord, "ERROR--Media error--disk is probably bad."},
      {62, FailingStep::kReadControlPoint, "ERROR 62 non-recoverable--called from line 2073"},
      {53, FailingStep::kOpenGridSaveForPanel, "ERROR 53 non-recoverable--called from line 5321"},
      {11, FailingStep::kMapGeometry, "ERROR 11 non-recoverable--called from line 4106"},
  };
  for (const Case& c : cases) {
    TestSession t;
    t.session.console.locate(3, 1);  // at column 1: the line end leaves an empty row
    t.terminal.type(" ");
    // The key is read before the throw, as the empty key queue below confirms.
    EXPECT_THROW(recoverFromError(t.session, ProgramError(c.code, c.step)), EndRequest) << c.code;
    EXPECT_EQ(t.row(3), "");
    EXPECT_EQ(t.row(4), c.message) << c.code;
    EXPECT_EQ(t.row(5), "");
    EXPECT_EQ(t.row(6), "press any key to terminate program...");
    EXPECT_EQ(t.terminal.keysLeft(), 0u);
  }
}

TEST(ErrorRecoveryScreen, NonRecoverableLineEndsWithTheStepAsANumberItem) {
  TestSession t;
  t.session.console.locate(3, 1);
  t.terminal.type(" ");
  EXPECT_THROW(recoverFromError(t.session, ProgramError(62, FailingStep::kReadControlPoint)), EndRequest);
  // The raw row text is used because it keeps trailing blanks. The message is 47 characters long,
  // and the 48th must be the space that follows a printed number.
  EXPECT_EQ(t.session.console.rowText(4).substr(0, 48), "ERROR 62 non-recoverable--called from line 2073 ");
}

TEST(ErrorRecoveryScreen, OpeningFailuresResumeAtTheirQuestion) {
  TestSession t;
  // Caught by hand instead of with EXPECT_THROW, because the resume point inside the exception has
  // to be checked as well.
  try {
    recoverFromError(t.session, ProgramError(53, FailingStep::kOpenControlPointFile));
    FAIL() << "no resume";
  } catch (const ResumeRequest& resume) {
    EXPECT_EQ(resume.point, ResumePoint::kControlPointFileQuestion);
  }
  EXPECT_EQ(t.row(2), "ERROR--Control Point file not found--please respecify");
  // The message ends its line, so the repeated question starts on row 3.
  EXPECT_EQ(t.session.console.row(), 3);

  // A second session starts from a clean screen; code 52 gives the same kind of not-found message
  // as 53.
  TestSession u;
  try {
    recoverFromError(u.session, ProgramError(52, FailingStep::kOpenGridSaveFileForReading));
    FAIL() << "no resume";
  } catch (const ResumeRequest& resume) {
    EXPECT_EQ(resume.point, ResumePoint::kExistingFileQuestion);
  }
  EXPECT_EQ(u.row(2), "ERROR--Grid-save file not found--please respecify");
}

TEST(ErrorRecoveryScreen, CreateFailureAsksANewNameAndBlanksItsRow) {
  TestSession t;
  t.session.state.gridSaveFilespec = "BAD:NAME";
  t.session.console.locate(5, 1);
  t.session.screen.printText("Commencing to generate grid--time now is 09:00:00");
  t.session.screen.endLine();
  t.session.screen.printText("progress line");
  t.terminal.type("GOOD.GRD\r");
  // Returns normally once the new name is stored, so the caller can try the creation again with
  // it. The earlier output stays on the screen, and only the row of the question is cleared.
  recoverFromError(t.session, ProgramError(53, FailingStep::kCreateGridSaveFile));
  EXPECT_EQ(t.session.state.gridSaveFilespec, "GOOD.GRD");
  EXPECT_EQ(t.row(6), "progress line");
  EXPECT_EQ(t.row(7), "ERROR--Grid-save file not found--please respecify");
  EXPECT_EQ(t.row(8), "");  // the new-name row, blanked again
  // Index 78 is column 79, so this checks that the blanking reaches the last two columns of the
  // row.
  EXPECT_EQ(t.session.console.rowText(8).substr(78), "  ");
  EXPECT_EQ(t.terminal.keysLeft(), 0u);
}

TEST(ErrorRecoveryScreen, RunStepRepeatsTheStepUntilItSucceeds) {
  TestSession t;
  t.terminal.type(" ");
  int attempts = 0;
  // The first attempt fails with code 27, recovery waits for the single queued key, and the second
  // attempt returns 42, which is passed through as the result.
  const int result = runStep(t.session, FailingStep::kWriteMapLine, [&] {
    ++attempts;
    if (attempts == 1) throw ProgramError(27);
    return 42;
  });
  EXPECT_EQ(result, 42);
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(t.row(2), "ERROR--Line Printer is out of paper");
}

TEST(ErrorRecoveryScreen, RunStepAttachesItsStepToAnUnnamedError) {
  TestSession t;
  t.terminal.type(" ");
  // The error is thrown without a step, so the 2073 on the screen can only come from the step
  // handed to the wrapper.
  EXPECT_THROW(runStep(t.session, FailingStep::kReadControlPoint, [] { throw ProgramError(62); }), EndRequest);
  EXPECT_EQ(t.row(2), "ERROR 62 non-recoverable--called from line 2073");
}

}  // namespace
}  // namespace kartovan
