// The grid the map geometry gives: one node per character cell of the
// printed map, spanning the data extent. Computed by the gridding's map
// geometry and kept in the program state.
#pragma once

#include "fields/real.h"

namespace kartovan {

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

}  // namespace kartovan
