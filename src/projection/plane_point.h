// A control point's plane coordinates in meters after a projection.
#pragma once

#include "fields/real.h"

namespace kartovan {

struct PlanePoint {
  Real x = 0;  // easting: positive east of the central meridian
  Real y = 0;  // northing
};

}  // namespace kartovan
