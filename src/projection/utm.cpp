/*
 * Evaluates northing and easting as power series in the latitude and the longitude difference,
 * both in radians. The inputs are reduced to single values first, the polynomials run in double,
 * and the two results are narrowed at the end.
 */
#include "projection/utm.h"

#include <cmath>

#include "fields/checked_real.h"

namespace kartovan {

namespace {
// Degrees to radians, as the series were fitted with it (not the exact pi/180).
constexpr double kRadiansPerDegree = 0.01745329;
}  // namespace

PlanePoint projectUtm(Real latitude, Real longitude, Real centralMeridian) {
  const Real longitudeDifference =
      checkedReal(static_cast<double>(checkedDifference(std::fabs(centralMeridian), std::fabs(longitude))) * kRadiansPerDegree);
  const Real phi = checkedReal(static_cast<double>(latitude) * kRadiansPerDegree);
  // An excessive latitude already fails at these squares: 1e30 degrees is about 1.7e28 radians,
  // whose square no single can hold.
  const double l2 = checkedProduct(longitudeDifference, longitudeDifference);
  const double p2 = checkedProduct(phi, phi);

  // The series in nested form, in double precision from the single values.
  double t1 = 1371758.0 - 267852.0 * p2;
  t1 = t1 * p2 - 2356027.0;
  t1 = t1 * p2 + 1334935.0;
  const double t2 = -3187827.0 - l2 * t1;
  double t3 = 36344.6 - 1420.3 * p2;
  t3 = t3 * p2 - 414363.5;
  t3 = t3 * p2 + 2114440.0;
  const double t4 = 6332500.47 - l2 * (t2 + p2 * t3);
  double t5 = 359.981 - 13.267 * p2;
  t5 = t5 * p2 - 4179.269;
  t5 = t5 * p2 + 21431.67;
  // With phi as a factor of the whole sum, the northing is 0 at the equator and changes sign with
  // the latitude.
  const Real northing = checkedReal(static_cast<double>(phi) * (t4 + p2 * t5));

  double e1 = 485045.0 - 52022.0 * p2;
  e1 = e1 * p2 - 1785956.0;
  e1 = e1 * p2 + 2661562.0;
  e1 = e1 * p2 - 1069479.0;
  const double e2 = 6375655.2 - l2 * e1;
  double e3 = 50.89 * p2 - 617.35;
  e3 = e3 * p2 - 3569.65;
  e3 = e3 * p2 + 247800.26;
  e3 = e3 * p2 - 3166253.6;
  const Real easting = checkedReal(static_cast<double>(longitudeDifference) * (e2 + p2 * e3));

  return {easting, northing};
}

}  // namespace kartovan
