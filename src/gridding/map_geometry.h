// The map geometry dialogue of the Gridding Sequence: the character
// spacings and the map scale the user types, and the grid they give: one
// node per character cell of the printed map, spanning the data extent.
#pragma once

#include <optional>

#include "dialogue/real.h"

namespace kartovan {

class Session;

// Horizontal character spacings: the "H" answer and every other one.
inline constexpr Real kCompressedSpacing = 17.16f;
inline constexpr Real kNormalSpacing = 10.0f;
// The default map width in inches.
inline constexpr Real kDefaultMapWidth = 6.0f;

struct GridGeometry {
  Real mapWidth = 0;
  Real mapScale = 0;
  Integer columns = 0;
  Integer rows = 0;
  Real xIncrement = 0;
  Real yIncrement = 0;
  Real coincidenceDistanceSquared = 0;
  Real searchRadius = 0;
};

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

// The skip factor an accepted answer gives: answers below 2 become 1.
Integer skipFactorFor(Integer answer);

// Asks the character spacings, the map scale and the skip factor, shows the
// grid they give and stores the geometry in the program state.
void runMapGeometryDialogue(Session& session);

}  // namespace kartovan
