// The map geometry dialogue of the Gridding Sequence: the character
// spacings and the map scale the user types, and the grid they give: one
// node per character cell of the printed map, spanning the data extent.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dialogue/grid_geometry.h"
#include "fields/real.h"

namespace kartovan {

class Session;
struct ProgramState;

// Horizontal character spacings: the "H" answer and every other one.
inline constexpr Real kCompressedSpacing = 17.16f;
inline constexpr Real kNormalSpacing = 10.0f;
// The default map width in inches.
inline constexpr Real kDefaultMapWidth = 6.0f;

struct GridGeometryInput {
  Real xRange = 0;
  Real yRange = 0;
  Real horizontalSpacing = 0;
  Real verticalSpacing = 0;
  // The scale typed by the user; nothing when the answer was empty.
  std::optional<Real> typedScale;
};

// The map scale offered as the default: the X range over the default width.
Real defaultMapScale(Real xRange);

// Map width and scale, then in this order the number of columns and rows,
// the X and Y increments, the coincidence distance squared and the default
// search radius, all in single precision. Error 11 for a division by zero,
// error 6 for a result beyond the real or integer range.
GridGeometry computeGridGeometry(const GridGeometryInput& input);

// The answers of the dialogue as the values they give:
// only an answer beginning with "H" or "h" selects 17.16 characters per inch;
Real horizontalSpacingFor(std::string_view answer);
// a vertical spacing below 1 becomes 8;
Real verticalSpacingFor(Real answer);
// an empty scale answer keeps the default scale, any other is parseNumber'd.
std::optional<Real> typedScaleFor(const std::string& answer);

// A skip answer is refused when it exceeds the number of columns.
bool skipAnswerFits(Integer answer, Integer columns);
inline constexpr std::string_view kSkipFactorTooLargeMessage = "ERROR--skip factor cannot be greater than ";
// The skip factor an accepted answer gives: answers below 1 become 1, as
// a row steps (grid_save/row_layout.h).
Integer skipFactorFor(Integer answer);
// Stores the skip factor of an accepted answer and the column step it
// gives; error 6 when the step lies beyond the real range.
void storeSkipFactor(ProgramState& state, Integer answer);

// The answers of the map geometry before the skip factor, as values.
struct MapGeometryAnswers {
  Real horizontalSpacing = kNormalSpacing;
  Real verticalSpacing = 8;
  std::string scale;  // as typed; empty for the default scale
};

// Applies the answers in the dialogue's order, each step a step of the
// map geometry: stores the spacings, then the grid they and the scale
// answer give, then the skip factor of the answer `skipAnswerFor` gives for
// that grid (the dialogue shows the grid and asks; the companion checks
// its option).
void applyMapGeometry(Session& session, const MapGeometryAnswers& answers,
                      const std::function<Integer(const GridGeometry&)>& skipAnswerFor);

// Asks the character spacings, the map scale and the skip factor, shows the
// grid they give and stores the geometry in the program state.
void runMapGeometryDialogue(Session& session);

}  // namespace kartovan
