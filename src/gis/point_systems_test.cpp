#include "gis/point_systems.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gis/gdal_support.h"

namespace kartovan {
namespace {

ProgramState withPoints(std::initializer_list<std::pair<Real, Real>> points) {
  ProgramState state;
  state.acceptedCount = 0;
  for (const auto& [x, y] : points) {
    ++state.acceptedCount;
    state.x[state.acceptedCount] = x;
    state.y[state.acceptedCount] = y;
  }
  return state;
}

TEST(PointSystems, TheUtmZoneOfThePointsCentre) {
  const struct {
    ProgramState state;
    const char* system;
    const char* zone;
  } cases[] = {
      {withPoints({{6, 47.5}, {15, 55}}), "EPSG:4326", "EPSG:32632"},     // Germany: centre 10.5 E
      {withPoints({{-99, 30}, {-97, 35}}), "EPSG:4326", "EPSG:32614"},    // Texas
      {withPoints({{150, -34}, {151, -33}}), "EPSG:4326", "EPSG:32756"},  // Sydney, south
      {withPoints({{-180, 10}}), "EPSG:4326", "EPSG:32601"},
      {withPoints({{179.99f, 10}}), "EPSG:4326", "EPSG:32660"},
      // Across 180 the centre is on the narrower side: Fiji in 60 S, and
      // 179 E to 170 W about 175.5 W in zone 1; half the world either way
      // keeps the centre as read.
      {withPoints({{177.2f, -17.8f}, {-179.9f, -16.8f}, {178.4f, -18.1f}}), "EPSG:4326", "EPSG:32760"},
      {withPoints({{179, 52}, {-170, 52}}), "EPSG:4326", "EPSG:32601"},
      {withPoints({{-90, 10}, {90, 10}}), "EPSG:4326", "EPSG:32631"},
      // Points in another system are taken to WGS 84 first: 500 km east in zone 33 is 15 E.
      {withPoints({{500000, 5500000}}), "EPSG:32633", "EPSG:32633"},
  };
  for (const auto& c : cases) EXPECT_EQ(utmZoneOfPoints(c.state, c.system), c.zone) << c.zone;
  EXPECT_THROW(utmZoneOfPoints(withPoints({}), "EPSG:4326"), GisError);
}

TEST(PointSystems, PointsAreCarriedInLongitudeLatitudeOrder) {
  // On a zone's central meridian a point lies 500 km east of the false origin.
  ProgramState state = withPoints({{9, 0}, {9, 50}, {12, 50}});
  transformControlPoints(state, "EPSG:4326", "EPSG:32632");
  EXPECT_NEAR(state.x[1], 500000, 0.01);
  EXPECT_NEAR(state.y[1], 0, 0.01);
  EXPECT_NEAR(state.x[2], 500000, 0.01);
  EXPECT_NEAR(state.y[2], 5538630.7, 1);  // 50 N on the meridian: its arc length times 0.9996
  EXPECT_GT(state.x[3], 700000);
  // And back, within single precision at these magnitudes.
  transformControlPoints(state, "EPSG:32632", "EPSG:4326");
  EXPECT_NEAR(state.x[3], 12, 1e-5);
  EXPECT_NEAR(state.y[3], 50, 1e-5);
}

TEST(PointSystems, KindsAndRefusals) {
  EXPECT_EQ(systemKindOf("EPSG:4326"), SystemKind::kGeographic);
  EXPECT_EQ(systemKindOf("EPSG:25832"), SystemKind::kProjected);
  EXPECT_EQ(systemNameOf("EPSG:25832"), "ETRS89 / UTM zone 32N");
  EXPECT_NE(coordinateSystemWkt("+proj=longlat +datum=WGS84").find("GEOGCRS"), std::string::npos);
  EXPECT_THROW(coordinateSystemWkt("not a system"), GisError);
  ProgramState state = withPoints({{0, 95}});  // beyond the pole
  EXPECT_THROW(transformControlPoints(state, "EPSG:4326", "EPSG:32632"), GisError);
}

}  // namespace
}  // namespace kartovan
