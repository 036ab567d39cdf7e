// The Polyconic projection of the Map Coordinate Conversion Sequence: a
// cone with fixed constants for standard parallels 33 and 45 degrees,
// western hemisphere, with its origin at the apex of the cone.
#pragma once

#include "fields/real.h"
#include "projection/plane_point.h"

namespace kartovan {

// Projects a latitude and longitude in decimal degrees about the central
// meridian (magnitudes of the longitude and meridian only). Gives x (positive
// east of the meridian) and y (negative, growing northward) in meters.
// Latitudes are not range-checked; error 5 where the cone radius has no real
// value (the tangent of the half angle comes out negative, as at latitude
// 270), error 6 when a value leaves the real range.
PlanePoint projectPolyconic(Real latitude, Real longitude, Real centralMeridian);

}  // namespace kartovan
