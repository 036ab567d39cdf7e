/*
 * Checks outcomeFor by itself, with no session or screen: each row pairs an error code and a
 * failing step with the outcome expected, and one loop compares them all.
 */
#include "dialogue/error_recovery.h"

#include <gtest/gtest.h>

namespace kartovan {
namespace {

TEST(ErrorRecoveryOutcome, EachCodeMeetsItsBranch) {
  using O = RecoveryOutcome;
  struct Case {
    int code;
    FailingStep step;
    O outcome;
  };
  // Code 53 stands here at four steps with four different outcomes, so the step decides as much as
  // the code does; 52 and 53 agree at both steps where each is listed.
  const Case cases[] = {
      {24, FailingStep::kWriteMapLine, O::kRetry},
      {25, FailingStep::kWriteMapLine, O::kRetry},
      {27, FailingStep::kWriteMapLine, O::kRetry},
      {70, FailingStep::kCreateGridSaveFile, O::kRetry},
      {71, FailingStep::kOpenMapChannel, O::kRetry},
      {53, FailingStep::kOpenControlPointFile, O::kResumeAtControlPointQuestion},
      {52, FailingStep::kOpenControlPointFile, O::kResumeAtControlPointQuestion},
      {53, FailingStep::kOpenGridSaveFileForReading, O::kResumeAtExistingFileQuestion},
      {52, FailingStep::kCreateGridSaveFile, O::kNewGridSaveName},
      {53, FailingStep::kCreateGridSaveFile, O::kNewGridSaveName},
      {53, FailingStep::kOpenGridSaveForPanel, O::kEnd},  // any other step
      {61, FailingStep::kWriteNodeRecord, O::kEnd},
      {68, FailingStep::kOpenMapChannel, O::kEnd},
      {72, FailingStep::kWriteNodeRecord, O::kEnd},
      {62, FailingStep::kReadControlPoint, O::kEnd},
      {6, FailingStep::kMapGeometry, O::kEnd},
  };
  for (const Case& c : cases) {
    // A mismatch doesn't stop the loop, so the message names the row.
    EXPECT_EQ(outcomeFor(c.code, c.step), c.outcome) << "code " << c.code << " step " << stepNumber(c.step);
  }
}

}  // namespace
}  // namespace kartovan
