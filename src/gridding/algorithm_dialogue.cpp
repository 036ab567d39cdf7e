/*
 * Asks how the grid is to be estimated and leaves the answers in the session's ProgramState. The
 * algorithm number picks the path: 3 leads to the order and its coefficients, any other accepted
 * number to the search radius and the disk pause. A refused number is asked for again on the spot,
 * while a refused order leads back to the menu. The rules and the arithmetic stand in functions
 * that take no Session, so they can be called without a console.
 */
#include "gridding/algorithm_dialogue.h"

#include <algorithm>
#include <string>

#include "dialogue/answer_line.h"
#include "dialogue/answers.h"
#include "dialogue/error_recovery.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"
#include "fields/checked_real.h"
#include "fields/number_grammar.h"

namespace kartovan {

namespace {

void showMenu(Session& session) {
  session.screen.endLine();
  printRule(session, '-');
  printLine(session, "Algorithms available for gridding are :");
  session.screen.endLine();
  const char* const names[] = {"Inverse-distance weighted average", "Inverse-distance-squared weighted average",
                               "Polynomial trend surface"};
  for (int number = 1; number <= 3; ++number) {
    session.screen.printText(std::to_string(number));
    session.screen.tab(10);
    printLine(session, names[number - 1]);
  }
}

// Asks until the algorithm number lies within 1 to 3; the menu is not
// shown again.
Real askAlgorithmNumber(Session& session) {
  for (;;) {
    session.screen.endLine();
    const std::string answer = askTextAt(session, "Enter algorithm number for gridding <2>", 60, "= ");
    // The conversion raises error 6 for a number out of range, so it runs as a step of this
    // dialogue; the range test below sees just numbers that could be converted.
    const Real number =
        runStep(session, FailingStep::kAlgorithmDialogue, [&] { return algorithmNumberFor(answer); });
    if (isAlgorithmNumberAccepted(number)) return number;
    errorTone(session, kShortTone);
    printLine(session, kAlgorithmRefusedMessage);
  }
}

// The order prompt; the order is kept even when it is refused. Returns
// whether it was accepted.
bool askPolynomialOrder(Session& session) {
  session.screen.endLine();
  const Integer order = askInteger(session, "Enter the order of the polynomial surface <0>       = ", PromptForm::kPlain);
  session.state.polynomialOrder = order;
  if (isPolynomialOrderAccepted(order)) return true;
  errorTone(session, kShortTone);
  printLine(session, kOrderRefusedMessage);
  return false;
}

void askCoefficients(Session& session) {
  ProgramState& state = session.state;
  // Must follow an accepted order: the count bounds the loop below, and order 8 gives the largest,
  // 45.
  state.coefficientCount = coefficientCountFor(state.polynomialOrder);
  session.screen.endLine();
  printLine(session, "Enter the coefficents one at a time...");
  session.screen.endLine();
  for (Integer i = 1; i <= state.coefficientCount; ++i) {
    session.screen.printText("Coefficent ");
    session.screen.printNumber(i);
    // Coefficients are stored from element 1, in step with the number shown in the prompt; element
    // 0 is not written here, and order 8 fills elements 1 to 45.
    state.coefficients[static_cast<std::size_t>(i)] = askNumber(session, "<0> = ", PromptForm::kPlain);
  }
}

void askSearchRadius(Session& session) {
  ProgramState& state = session.state;
  session.screen.endLine();
  session.screen.printText("Search radius =");
  session.screen.printNumber(state.grid.searchRadius);
  session.screen.tab(45);
  const std::string answer = askText(session, "Is this Ok <Y> ", PromptForm::kQuestion);
  // Only a lone N or n asks for a new radius; every other answer, an empty one included, keeps the
  // present one.
  if (answer == "N" || answer == "n") {
    session.screen.endLine();
    state.grid.searchRadius = askNumberAt(session, "Enter Search Radius for control points (in map units)", 60);
  }
  // Runs whether or not the radius was changed, so the stored square always belongs to the radius
  // just confirmed or typed.
  runStep(session, FailingStep::kAlgorithmDialogue, [&] { storeSquaredSearchRadius(state); });
}

// The pause for a disk change; afterwards the cursor goes back to the empty
// line in front of the message, so the closing rule covers it.
void diskPause(Session& session) {
  session.screen.endLine();
  printLine(session, "If your grid is large, you may want to insert a blank disk into the drive now.");
  session.screen.endLine();
  session.screen.printText("press any key to commence gridding...");
  waitForKey(session);
  // Three rows up from the prompt, past the blank line and the message; the max keeps the row from
  // falling below 1.
  session.console.locate(std::max(1, session.console.row() - 3), 1);
}

}  // namespace

// One of two consecutive numbers is even, so the halving is exact: order 2 gives 3 * 4 / 2 = 6.
Integer coefficientCountFor(Integer order) { return static_cast<Integer>((order + 1) * (order + 2) / 2); }

Real algorithmNumberFor(const std::string& answer) { return answer.empty() ? 2.0f : parseNumber(answer); }

// Fractions between the bounds pass too: 2.5 is accepted and, not being exactly 3, takes the
// search radius path.
bool isAlgorithmNumberAccepted(Real number) { return number >= 1.0f && number <= 3.0f; }

bool asksPolynomial(Real algorithmNumber) { return algorithmNumber == 3.0f; }

bool isPolynomialOrderAccepted(Integer order) { return order >= 0 && order <= kHighestPolynomialOrder; }

void storeSquaredSearchRadius(ProgramState& state) {
  state.squaredSearchRadius = checkedProduct(state.grid.searchRadius, state.grid.searchRadius);
}

void runAlgorithmDialogue(Session& session) {
  ProgramState& state = session.state;
  for (;;) {
    showMenu(session);
    state.algorithmNumber = askAlgorithmNumber(session);
    if (!asksPolynomial(state.algorithmNumber)) {
      askSearchRadius(session);
      diskPause(session);
      break;
    }
    // A refused order falls through to the next round, which shows the menu and asks for the
    // algorithm number anew.
    if (askPolynomialOrder(session)) {
      askCoefficients(session);
      break;
    }
  }
  session.screen.endLine();
  printRule(session, '=');
}

}  // namespace kartovan
