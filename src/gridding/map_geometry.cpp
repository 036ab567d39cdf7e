/*
 * Turns the answers about character spacing, map scale and column skipping into the grid kept in
 * the program state. The questions only collect values; the arithmetic is in functions that take
 * plain values, and applyMapGeometry runs it in order and stores the results. The grid has to
 * exist before the skip answer is asked for, because its column count limits that answer and its X
 * increment gives the column step. Calculations that can fail run inside runStep under the map
 * geometry step.
 */
#include "gridding/map_geometry.h"

#include <cmath>
#include <string>

#include "dialogue/answers.h"
#include "dialogue/error_recovery.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"
#include "fields/checked_real.h"
#include "fields/number_grammar.h"
#include "grid_save/row_layout.h"

namespace kartovan {

namespace {

// A count from a real: rounded halves away from zero, error 6 outside the
// integer range.
Integer nearestInteger(Real value) { return roundToInteger(static_cast<double>(value)); }

// The divisor of an increment: one less than a count, as a real.
Real spacesBetween(Integer count) { return static_cast<Real>(roundToInteger(static_cast<double>(count) - 1.0)); }

Real askHorizontalSpacing(Session& session) {
  return horizontalSpacingFor(
      askTextAt(session, "Enter horizontal character spacing (H=17.16/inch,L=10/inch) <L>", 70, "= "));
}

Real askVerticalSpacing(Session& session) {
  session.screen.endLine();
  return verticalSpacingFor(askNumberAt(session, "Enter vertical character spacing <8>", 60));
}

// The scale prompt shows the default scale; an empty answer keeps it.
std::string askMapScale(Session& session, Real defaultScale) {
  // The answer goes back as text, so that an empty one can still be told from a typed number;
  // typedScaleFor converts it later, inside the step that computes the grid.
  session.screen.endLine();
  session.screen.printText("Enter map scale in units/inch <");
  session.screen.printNumber(defaultScale);
  session.screen.printText(">");
  session.screen.tab(60);
  return askText(session, "= ", PromptForm::kPlain);
}

void showGrid(Session& session, const GridGeometry& grid) {
  session.screen.endLine();
  session.screen.printText("Grid X-increment =");
  session.screen.printNumber(grid.xIncrement);
  session.screen.tab(42);
  session.screen.printText("Grid Y-increment  =");
  session.screen.printNumber(grid.yIncrement);
  session.screen.endLine();
  session.screen.printText("Number of rows   =");
  session.screen.printNumber(grid.rows);
  session.screen.tab(42);
  session.screen.printText("Number of columns =");
  session.screen.printNumber(grid.columns);
  session.screen.endLine();
}

// Asks until the answer is not beyond the number of columns.
Integer askSkipAnswer(Session& session, Integer columns) {
  for (;;) {
    session.screen.endLine();
    const Integer answer = askIntegerAt(session, "Enter column skip factor to improve speed <1>", 60);
    // Only the upper limit is tested here. Zero or a negative answer passes and becomes 1 in
    // skipFactorFor.
    if (skipAnswerFits(answer, columns)) return answer;
    errorTone(session, kShortTone);
    session.screen.printText(kSkipFactorTooLargeMessage);
    session.screen.printNumber(columns);
    session.screen.endLine();
  }
}

}  // namespace

Real defaultMapScale(Real xRange) { return checkedQuotient(xRange, kDefaultMapWidth); }

// For example, ranges of 12 by 10 with spacings 10 and 8 and no typed scale give scale 2, width 6,
// 60 columns and 40 rows, and increments of 12/59 and 10/39.
GridGeometry computeGridGeometry(const GridGeometryInput& input) {
  GridGeometry grid;
  grid.mapWidth = kDefaultMapWidth;
  grid.mapScale = defaultMapScale(input.xRange);
  // A typed scale replaces the default and the width follows from it: an X range of 12 at scale 3
  // is 4 inches wide, which is 40 columns at 10 per inch.
  if (input.typedScale) {
    grid.mapScale = *input.typedScale;
    grid.mapWidth = checkedQuotient(input.xRange, grid.mapScale);
  }
  grid.columns = nearestInteger(checkedProduct(input.horizontalSpacing, grid.mapWidth));
  grid.rows = nearestInteger(checkedQuotient(checkedProduct(input.yRange, input.verticalSpacing), grid.mapScale));
  // Nodes sit on both edges of the extent, so there is one space fewer than nodes. A single column
  // or row leaves a divisor of zero, which is error 11.
  grid.xIncrement = checkedQuotient(input.xRange, spacesBetween(grid.columns));
  grid.yIncrement = checkedQuotient(input.yRange, spacesBetween(grid.rows));
  const Real cellDiagonalSquared = checkedSum(checkedProduct(grid.xIncrement, grid.xIncrement),
                                              checkedProduct(grid.yIncrement, grid.yIncrement));
  // A quarter of the squared diagonal is the square of half a cell's diagonal; it stays squared
  // because the kernels compare squared distances.
  grid.coincidenceDistanceSquared = checkedProduct(0.25f, cellDiagonalSquared);
  const Real extentDiagonalSquared =
      checkedSum(checkedProduct(input.xRange, input.xRange), checkedProduct(input.yRange, input.yRange));
  grid.searchRadius = checkedProduct(0.5f, std::sqrt(extentDiagonalSquared));
  return grid;
}

Real horizontalSpacingFor(std::string_view answer) {
  // Only the first character counts, so "High" selects the compressed spacing while " H" with a
  // leading blank does not.
  const bool compressed = !answer.empty() && (answer[0] == 'H' || answer[0] == 'h');
  return compressed ? kCompressedSpacing : kNormalSpacing;
}

// The limit itself is kept: 0.5 becomes 8, but 1 stays 1.
Real verticalSpacingFor(Real answer) { return answer < 1.0f ? 8.0f : answer; }

std::optional<Real> typedScaleFor(const std::string& answer) {
  // No value means "use the default". A typed 0 is still a value and reaches the division by the
  // scale.
  if (answer.empty()) return std::nullopt;
  return parseNumber(answer);
}

bool skipAnswerFits(Integer answer, Integer columns) { return answer <= columns; }

Integer skipFactorFor(Integer answer) { return steppingSkip(answer); }

void storeSkipFactor(ProgramState& state, Integer answer) {
  state.skipFactor = skipFactorFor(answer);
  // Needs the X increment of the grid already stored: skip factor 3 with an increment of 0.2 gives
  // a column step of 0.6.
  state.columnStep = checkedProduct(static_cast<Real>(state.skipFactor), state.grid.xIncrement);
}

void applyMapGeometry(Session& session, const MapGeometryAnswers& answers,
                      const std::function<Integer(const GridGeometry&)>& skipAnswerFor) {
  ProgramState& state = session.state;
  state.horizontalSpacing = answers.horizontalSpacing;
  state.verticalSpacing = answers.verticalSpacing;
  GridGeometryInput input;
  input.xRange = state.xRange;
  input.yRange = state.yRange;
  input.horizontalSpacing = answers.horizontalSpacing;
  input.verticalSpacing = answers.verticalSpacing;
  // The scale text is parsed inside the step too, so an error in the number and one in the
  // geometry are both raised under the same step.
  state.grid = runStep(session, FailingStep::kMapGeometry, [&] {
    input.typedScale = typedScaleFor(answers.scale);
    return computeGridGeometry(input);
  });
  // Called outside runStep, once the grid is stored, so asking the user is not part of a
  // calculation step.
  const Integer skipAnswer = skipAnswerFor(state.grid);
  runStep(session, FailingStep::kMapGeometry, [&] { storeSkipFactor(state, skipAnswer); });
}

void runMapGeometryDialogue(Session& session) {
  ProgramState& state = session.state;
  screenTitle(session, "Gridding Sequence");
  printLine(session, "Physical map characteristics");
  session.screen.endLine();

  MapGeometryAnswers answers;
  answers.horizontalSpacing = askHorizontalSpacing(session);
  answers.verticalSpacing = askVerticalSpacing(session);
  // Computed here only for the prompt; computeGridGeometry derives the same value again from the
  // same X range when the answer is empty.
  const Real defaultScale = runStep(session, FailingStep::kMapGeometry, [&] { return defaultMapScale(state.xRange); });
  answers.scale = askMapScale(session, defaultScale);

  applyMapGeometry(session, answers, [&](const GridGeometry& grid) {
    showGrid(session, grid);
    return askSkipAnswer(session, grid.columns);
  });
}

}  // namespace kartovan
