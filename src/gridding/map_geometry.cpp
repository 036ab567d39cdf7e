#include "gridding/map_geometry.h"

#include <cmath>
#include <string>

#include "dialogue/answers.h"
#include "dialogue/error_recovery.h"
#include "fields/number_grammar.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"
#include "fields/checked_real.h"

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
    if (skipAnswerFits(answer, columns)) return answer;
    errorTone(session, kShortTone);
    session.screen.printText(kSkipFactorTooLargeMessage);
    session.screen.printNumber(columns);
    session.screen.endLine();
  }
}

}  // namespace

Real defaultMapScale(Real xRange) { return checkedQuotient(xRange, kDefaultMapWidth); }

GridGeometry computeGridGeometry(const GridGeometryInput& input) {
  GridGeometry grid;
  grid.mapWidth = kDefaultMapWidth;
  grid.mapScale = defaultMapScale(input.xRange);
  if (input.typedScale) {
    grid.mapScale = *input.typedScale;
    grid.mapWidth = checkedQuotient(input.xRange, grid.mapScale);
  }
  grid.columns = nearestInteger(checkedProduct(input.horizontalSpacing, grid.mapWidth));
  grid.rows = nearestInteger(checkedQuotient(checkedProduct(input.yRange, input.verticalSpacing), grid.mapScale));
  grid.xIncrement = checkedQuotient(input.xRange, spacesBetween(grid.columns));
  grid.yIncrement = checkedQuotient(input.yRange, spacesBetween(grid.rows));
  const Real cellDiagonalSquared = checkedSum(checkedProduct(grid.xIncrement, grid.xIncrement),
                                              checkedProduct(grid.yIncrement, grid.yIncrement));
  grid.coincidenceDistanceSquared = checkedProduct(0.25f, cellDiagonalSquared);
  const Real extentDiagonalSquared =
      checkedSum(checkedProduct(input.xRange, input.xRange), checkedProduct(input.yRange, input.yRange));
  grid.searchRadius = checkedProduct(0.5f, std::sqrt(extentDiagonalSquared));
  return grid;
}

Real horizontalSpacingFor(std::string_view answer) {
  const bool compressed = !answer.empty() && (answer[0] == 'H' || answer[0] == 'h');
  return compressed ? kCompressedSpacing : kNormalSpacing;
}

Real verticalSpacingFor(Real answer) { return answer < 1.0f ? 8.0f : answer; }

std::optional<Real> typedScaleFor(const std::string& answer) {
  if (answer.empty()) return std::nullopt;
  return parseNumber(answer);
}

void storeGridGeometry(ProgramState& state, const GridGeometry& grid) {
  state.mapWidth = grid.mapWidth;
  state.mapScale = grid.mapScale;
  state.columns = grid.columns;
  state.rows = grid.rows;
  state.xIncrement = grid.xIncrement;
  state.yIncrement = grid.yIncrement;
  state.coincidenceDistanceSquared = grid.coincidenceDistanceSquared;
  state.searchRadius = grid.searchRadius;
}

bool skipAnswerFits(Integer answer, Integer columns) { return answer <= columns; }

Integer skipFactorFor(Integer answer) { return answer < 2 ? Integer{1} : answer; }

void storeSkipFactor(ProgramState& state, Integer answer) {
  state.skipFactor = skipFactorFor(answer);
  state.columnStep = checkedProduct(static_cast<Real>(state.skipFactor), state.xIncrement);
}

void runMapGeometryDialogue(Session& session) {
  ProgramState& state = session.state;
  screenTitle(session, "Gridding Sequence");
  printLine(session, "Physical map characteristics");
  session.screen.endLine();

  GridGeometryInput input;
  input.xRange = state.xRange;
  input.yRange = state.yRange;
  input.horizontalSpacing = askHorizontalSpacing(session);
  input.verticalSpacing = askVerticalSpacing(session);
  state.horizontalSpacing = input.horizontalSpacing;
  state.verticalSpacing = input.verticalSpacing;

  state.mapWidth = kDefaultMapWidth;
  state.mapScale = runStep(session, FailingStep::kMapGeometry, [&] { return defaultMapScale(state.xRange); });
  const std::string scaleAnswer = askMapScale(session, state.mapScale);

  const GridGeometry grid = runStep(session, FailingStep::kMapGeometry, [&] {
    input.typedScale = typedScaleFor(scaleAnswer);
    return computeGridGeometry(input);
  });
  storeGridGeometry(state, grid);
  showGrid(session, grid);

  const Integer skipAnswer = askSkipAnswer(session, state.columns);
  runStep(session, FailingStep::kMapGeometry, [&] { storeSkipFactor(state, skipAnswer); });
}

}  // namespace kartovan
