#include "gis/grid_coordinate_system.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "gis/gdal_support.h"
#include "gis/raster_export.h"
#include "projection/polyconic.h"
#include "projection/utm.h"
#include "support/grid_save_fixture.h"
#include "support/scratch_directory.h"

namespace kartovan {
namespace {

struct LatitudeLongitude {
  float latitude, longitude;
};

// The sample cities: latitude, longitude (west negative) and population.
std::vector<LatitudeLongitude> sampleCities() {
  std::ifstream in(KARTOVAN_SOURCE_DIR "/examples/us_cities_lat_lon_pop_1005.txt");
  std::vector<LatitudeLongitude> cities;
  for (float latitude, longitude, population; in >> latitude >> longitude >> population;) {
    cities.push_back({latitude, longitude});
  }
  return cities;
}

struct Difference {
  double largest = 0;
  int points = 0;
};

// The largest distance between PROJ's projection of the points through
// `system` and the program's own formula.
template <typename Formula>
Difference largestDifference(const OGRSpatialReference& system, const std::vector<LatitudeLongitude>& points,
                             float centralMeridian, Formula formula) {
  std::unique_ptr<OGRSpatialReference> geographic(system.CloneGeogCS());
  geographic->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::unique_ptr<OGRCoordinateTransformation> toPlane(OGRCreateCoordinateTransformation(geographic.get(), &system));
  EXPECT_NE(toPlane, nullptr);
  Difference d;
  for (const LatitudeLongitude& p : points) {
    double x = -std::fabs(p.longitude), y = p.latitude;
    EXPECT_TRUE(toPlane->Transform(1, &x, &y));
    const PlanePoint own = formula(p.latitude, p.longitude, centralMeridian);
    d.largest = std::max(d.largest, std::hypot(x - own.x, y - own.y));
    ++d.points;
  }
  return d;
}

// The coordinate system read back from an exported grid of the UTM
// conversion projects the sample points where the program does: within
// 2 m over the cities within 3 degrees of the central meridian.
TEST(GridCoordinateSystem, UtmGridsCarryTheProgramsTransverseMercator) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(skippedColumnsGrid(1, -99));
  exportRaster(grid, {scratch / "utm.tif", "", ""});
  registerGdalDrivers();
  GDALDatasetH dataset = GDALOpen((scratch / "utm.tif").c_str(), GA_ReadOnly);
  ASSERT_NE(dataset, nullptr);
  OGRSpatialReference system(GDALGetProjectionRef(dataset));
  GDALClose(dataset);
  system.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  EXPECT_DOUBLE_EQ(system.GetSemiMajor(), 6378206.4);
  EXPECT_DOUBLE_EQ(system.GetProjParm(SRS_PP_CENTRAL_MERIDIAN), -99);
  EXPECT_DOUBLE_EQ(system.GetProjParm(SRS_PP_SCALE_FACTOR), 0.9996);

  std::vector<LatitudeLongitude> near;
  for (const LatitudeLongitude& p : sampleCities()) {
    if (std::fabs(std::fabs(p.longitude) - 99) <= 3) near.push_back(p);
  }
  const Difference d = largestDifference(system, near, -99, projectUtm);
  EXPECT_GT(d.points, 50);
  EXPECT_LT(d.largest, 2.0);
  std::printf("UTM, %d cities within 3 degrees of 99 W: largest difference %.3f m\n", d.points, d.largest);
}

// The conic conversion is not exactly a standard projection: PROJ's Lambert
// conformal conic with the same parallels, origin and spheroid lies within
// tens of meters of it over the sample cities (19.7 to 61.2 N, 69.8 to
// 157.8 W), about 40 m of it a difference of the cone radius.
TEST(GridCoordinateSystem, TheConicsStandardDefinitionLiesWithinTensOfMetersOfTheProgramsFormulas) {
  const std::vector<LatitudeLongitude> cities = sampleCities();
  for (const float centralMeridian : {-99.0f, -87.0f, -111.0f}) {
    const Difference d =
        largestDifference(conicCoordinateSystem(centralMeridian), cities, centralMeridian, projectPolyconic);
    EXPECT_EQ(d.points, 1005);
    EXPECT_LT(d.largest, 70.0) << centralMeridian;
    std::printf("Conic about %g: %d cities, largest difference %.1f m\n", centralMeridian, d.points, d.largest);
  }
}

TEST(GridCoordinateSystem, AGivenDefinitionReplacesTheProjectionsAndPlainGridsHaveNone) {
  GridSaveHeader plain;
  EXPECT_FALSE(gridCoordinateSystem(plain).has_value());
  const std::optional<OGRSpatialReference> given = gridCoordinateSystem(plain, "EPSG:32632");
  ASSERT_TRUE(given.has_value());
  EXPECT_EQ(given->GetUTMZone(), 32);
  GridSaveHeader conic;
  conic.projectionOption = 2;
  conic.centralMeridian = 96;  // the sign is not looked at: west of Greenwich
  const std::optional<OGRSpatialReference> lambert = gridCoordinateSystem(conic);
  ASSERT_TRUE(lambert.has_value());
  EXPECT_DOUBLE_EQ(lambert->GetProjParm(SRS_PP_CENTRAL_MERIDIAN), -96);
  EXPECT_DOUBLE_EQ(lambert->GetProjParm(SRS_PP_LATITUDE_OF_ORIGIN), 90);
  EXPECT_THROW(gridCoordinateSystem(plain, "no such system"), GisError);
}

}  // namespace
}  // namespace kartovan
