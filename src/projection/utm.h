// The Universal Transverse Mercator projection of the Map Coordinate
// Conversion Sequence: Clarke 1866 spheroid, western hemisphere, no false
// easting or northing and no further scale factor.
#pragma once

#include "fields/real.h"
#include "projection/plane_point.h"

namespace kartovan {

// Projects a latitude and longitude in decimal degrees about the central
// meridian; only the magnitudes of the longitude and the central meridian
// are used, so a point east of the meridian in the western hemisphere gets
// a positive easting. Gives easting (x) and northing (y) in meters. Error 6
// when a value leaves the real range.
PlanePoint projectUtm(Real latitude, Real longitude, Real centralMeridian);

}  // namespace kartovan
