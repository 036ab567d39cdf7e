/*
 * Asks for a projection and a central meridian, stores both in the program state, then overwrites
 * the accepted points with plane coordinates. projectControlPoints takes its choice from that
 * state, not from arguments, so both fields must be set before it is called. The degrees are gone
 * afterwards, and a second call would project meters.
 */
#include "projection/coordinate_conversion.h"

#include "dialogue/answers.h"
#include "dialogue/error_recovery.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"
#include "fields/number_grammar.h"
#include "projection/polyconic.h"
#include "projection/utm.h"

namespace kartovan {

namespace {

constexpr Integer kUtm = 1;
constexpr Integer kPolyconic = 2;

void printChoice(Session& session, std::string_view number, std::string_view name) {
  session.screen.printText(number);
  session.screen.tab(10);
  printLine(session, name);
}

Integer askProjectionOption(Session& session) {
  printLine(session, "Choose a projection by number:");
  session.screen.endLine();
  printChoice(session, "Option", "Projection");
  session.screen.endLine();
  printChoice(session, "1", "Universal Transverse Mercator");
  printChoice(session, "2", "Polyconic");
  // Only a valid option ends the loop; 3, or the 0 from an answer without a number, repeats the
  // prompt but not the menu.
  for (;;) {
    session.screen.endLine();
    const std::string answer = askText(session, "Enter Option <1> = ", PromptForm::kPlain);
    // Parsing belongs inside the step because an answer like 40000 exceeds 16 bits and raises
    // error 6.
    const Integer option =
        runStep(session, FailingStep::kProjectionOption, [&] { return projectionOptionFor(answer); });
    session.screen.endLine();
    if (isProjectionOption(option)) return option;
    errorTone(session, kLongTone);
    printLine(session, kInvalidProjectionMessage);
  }
}

template <typename Projection>
void projectAcceptedPoints(Session& session, Projection project) {
  ProgramState& state = session.state;
  runStep(session, FailingStep::kProjectPoints, [&] {
    for (std::size_t i = 1; i <= acceptedPointCount(state); ++i) {
      // Both coordinates are computed before either is stored, since each call needs the old x and
      // y together.
      const PlanePoint plane = project(state.x[i], state.y[i], state.centralMeridian);
      state.x[i] = plane.x;
      state.y[i] = plane.y;
    }
  });
}

}  // namespace

Integer projectionOptionFor(std::string_view answer) {
  // Without this, an empty answer would parse as 0, which is no valid option. Rounding makes 1.5
  // choose option 2.
  if (answer.empty()) return kUtm;
  return roundToInteger(parseNumber(answer));
}

void runCoordinateConversion(Session& session) {
  ProgramState& state = session.state;
  screenTitle(session, "Map Coordinate Conversion Sequence");
  state.projectionOption = askProjectionOption(session);

  if (state.projectionOption == kPolyconic) {
    printLine(session, "Standard Parallels are 33.000000 and 45.000000");
    session.screen.endLine();
    state.centralMeridian = askNumberAt(session, "Enter the Central Meridian for the Polyconic Projection", 60);
  } else {
    state.centralMeridian = askNumberAt(session, "Enter the Central Meridian for the UTM Projection", 60);
  }
  session.screen.endLine();
  session.screen.printText("computing projected coordinates...");

  projectControlPoints(session);
}

bool isProjectionOption(Integer option) { return option == kUtm || option == kPolyconic; }

void projectControlPoints(Session& session) {
  // The option is not checked here: every value except 2 projects as UTM.
  if (session.state.projectionOption == kPolyconic) {
    projectAcceptedPoints(session, projectPolyconic);
  } else {
    projectAcceptedPoints(session, projectUtm);
  }
}

}  // namespace kartovan
