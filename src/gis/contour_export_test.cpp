/*
 * Exports small synthetic grids to contour files in several formats, reads them back through GDAL
 * and compares them with the grid they came from. Grid text becomes a NodeGrid, exportContours
 * writes a dataset into a scratch directory, and readContours or a direct GDAL loop collects its
 * features. Lines are checked vertex by vertex against the nodes around them, and bands by their
 * bounds, validity and area. Each test has its own scratch directory and grid, so they can run in
 * any order. Exact comparisons of levels are deliberate: a level must come back as the same
 * double.
 */
#include "gis/contour_export.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gis/gdal_support.h"
#include "support/grid_save_fixture.h"
#include "support/scratch_directory.h"

namespace kartovan {
namespace {

// A hill and a hollow on 25 columns (skip factor 2) and 15 rows, with a
// patch of undefined nodes in one corner.
std::string hillGrid() {
  // Nodes are pushed row by row, and only the even columns are stored, so each row adds 13 nodes
  // and the grid has 195.
  std::vector<FixtureNode> nodes;
  for (int row = 0; row < 15; ++row) {
    for (int column = 0; column < 25; column += 2) {
      const bool undefined = row < 3 && column < 5;
      // The hill peaks at column 16, row 5 with about 85 - 0.03 = 84.97. The hollow bottoms at
      // column 6, row 11 with about 50 + 1.17 - 30 = 21.17. Levels used by the tests must fall
      // between these two to produce any line.
      const float z = static_cast<float>(50 + 35 * std::exp(-((column - 16) * (column - 16) + (row - 5) * (row - 5)) / 40.0) -
                                         30 * std::exp(-((column - 6) * (column - 6) + (row - 11) * (row - 11)) / 20.0));
      nodes.push_back({undefined ? 0 : z, undefined ? 0 : 4});
    }
  }
  return gridSaveText(25, 15, 2, nodes, 0, 0, 2, 20, 85);
}

// Leaves the format empty, so the destination's extension picks the driver, and leaves levels,
// interval and bands at their defaults, which asks for lines at the map's own levels.
ContourExport contoursTo(std::string destination) {
  ContourExport request;
  request.output.destination = std::move(destination);
  return request;
}

struct Vertex {
  double x, y, level;
};

// A line dataset fills featureLevels and vertices, a band dataset fills bands and area; the other
// members stay empty, or zero for the area.
struct ContourFile {
  std::string driver;
  std::vector<double> featureLevels;
  std::vector<Vertex> vertices;
  std::vector<std::pair<double, double>> bands;
  double area = 0;
};

ContourFile readContours(const std::string& path) {
  registerGdalDrivers();
  ContourFile file;
  GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  EXPECT_NE(dataset, nullptr) << path;
  // An ASSERT cannot be used in a function that returns a value, so a failed open is recorded
  // above and an empty result goes back to the caller.
  if (dataset == nullptr) return file;
  file.driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset));
  OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  // A field the layer does not have gives index -1, which is how the loop tells lines from bands.
  const int level = OGR_FD_GetFieldIndex(definition, "level");
  const int low = OGR_FD_GetFieldIndex(definition, "level_min");
  const int high = OGR_FD_GetFieldIndex(definition, "level_max");
  // Each feature returned belongs to the caller and is destroyed in the loop's step. Its geometry
  // is only borrowed from it, so coordinates and areas must be taken before that step.
  for (OGRFeatureH f; (f = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(f)) {
    if (level >= 0) {
      const double z = OGR_F_GetFieldAsDouble(f, level);
      file.featureLevels.push_back(z);
      OGRGeometryH line = OGR_F_GetGeometryRef(f);
      for (int i = 0; i < OGR_G_GetPointCount(line); ++i) file.vertices.push_back({OGR_G_GetX(line, i), OGR_G_GetY(line, i), z});
    }
    if (low >= 0 && high >= 0) {
      file.bands.emplace_back(OGR_F_GetFieldAsDouble(f, low), OGR_F_GetFieldAsDouble(f, high));
      file.area += OGR_G_Area(OGR_F_GetGeometryRef(f));
    }
  }
  GDALClose(dataset);
  return file;
}

// A vertex lies on the segment between two neighbouring nodes whose values
// lie on either side of its level.
bool liesBetweenStraddlingNodes(const NodeGrid& grid, const Vertex& v) {
  // Turns map coordinates into fractional node indexes, with rows counted downwards from the top
  // edge. With xMinimum 0 and an increment of 20, x = 50 gives column 2.5, halfway between nodes 2
  // and 3.
  const double column = (v.x - grid.saved.header.xMinimum) / grid.xIncrement;
  const double row = (grid.saved.header.yMaximum - v.y) / grid.yIncrement;
  // The subtraction and division above can leave a tiny rounding error, so an index within 1e-9 of
  // a whole number counts as whole.
  const auto integral = [](double t) { return std::fabs(t - std::round(t)) < 1e-9; };
  const auto straddle = [&](int c0, int r0, int c1, int r1) {
    // Only the second node is tested against the grid's size, so callers pass the larger index
    // second. The bounds test comes before the nodes are looked up.
    if (c1 >= grid.columns || r1 >= grid.rows || !grid.isDefined(c0, r0) || !grid.isDefined(c1, r1)) return false;
    const double a = grid.at(c0, r0), b = grid.at(c1, r1);
    return std::min(a, b) <= v.level && v.level <= std::max(a, b);
  };
  // A vertex exactly on a node is handled first. In the last column or row the edge tests below
  // would look for a neighbour past the grid and reject it.
  if (integral(column) && integral(row)) {
    const int c = static_cast<int>(std::lround(column)), r = static_cast<int>(std::lround(row));
    return grid.isDefined(c, r) && grid.at(c, r) == v.level;
  }
  if (integral(row)) {
    const int r = static_cast<int>(std::lround(row)), c = static_cast<int>(std::floor(column));
    return straddle(c, r, c + 1, r);
  }
  if (integral(column)) {
    const int c = static_cast<int>(std::lround(column)), r = static_cast<int>(std::floor(row));
    return straddle(c, r, c, r + 1);
  }
  // Interpolation moves a vertex along one grid edge at a time, so a point inside a cell, off both
  // grid lines, is wrong.
  return false;
}

TEST(ContourExport, LinesFollowTheMapsLevelsBetweenStraddlingNodes) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(hillGrid());
  const std::vector<double> levels = mapContourLevels(grid);
  // The loop below indexes all 21 levels, so a wrong count has to end the test here.
  ASSERT_EQ(levels.size(), 21u);
  const ContourLevels map = contourLevelsOf(grid);
  for (Integer k = 0; k < 21; ++k) EXPECT_EQ(levels[k], static_cast<double>(contourLevel(map, k)));

  exportContours(grid, contoursTo(scratch / "lines.gpkg"));
  const ContourFile file = readContours(scratch / "lines.gpkg");
  EXPECT_EQ(file.driver, "GPKG");
  ASSERT_FALSE(file.featureLevels.empty());
  std::set<double> seen(file.featureLevels.begin(), file.featureLevels.end());
  for (const double level : seen) EXPECT_TRUE(std::count(levels.begin(), levels.end(), level)) << level;
  // Without a minimum, a file holding a single correct level would pass the check above.
  EXPECT_GE(seen.size(), 14u) << "the hill and the hollow cross most levels";
  int off = 0;
  for (const Vertex& v : file.vertices) {
    // Misplaced vertices are counted rather than reported singly, so a systematic shift gives one
    // message instead of thousands.
    off += !liesBetweenStraddlingNodes(grid, v);
  }
  EXPECT_EQ(off, 0) << "of " << file.vertices.size() << " vertices";
}

// DXF keeps no fields of its own: each line carries its level as its Z.
TEST(ContourExport, AFormatWithoutFieldsGetsTheLevelAsZ) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(hillGrid());
  exportContours(grid, contoursTo(scratch / "lines.dxf"));
  registerGdalDrivers();
  GDALDatasetH dataset = GDALOpenEx((scratch / "lines.dxf").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  ASSERT_NE(dataset, nullptr);
  OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
  const std::vector<double> levels = mapContourLevels(grid);
  int vertices = 0, off = 0;
  for (OGRFeatureH f; (f = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(f)) {
    OGRGeometryH line = OGR_F_GetGeometryRef(f);
    for (int i = 0; i < OGR_G_GetPointCount(line); ++i, ++vertices) {
      const Vertex v{OGR_G_GetX(line, i), OGR_G_GetY(line, i), OGR_G_GetZ(line, i)};
      // The level comes from the Z of each point here, so a vertex fails if its Z is not exactly
      // one of the map's levels or if it lies in the wrong place.
      off += !std::count(levels.begin(), levels.end(), v.level) || !liesBetweenStraddlingNodes(grid, v);
    }
  }
  GDALClose(dataset);
  // A layer without vertices would leave the count of misplaced ones at zero, so a minimum is
  // required as well.
  EXPECT_GT(vertices, 100);
  EXPECT_EQ(off, 0);
}

TEST(ContourExport, EveryFileOfTheDatasetGetsTheDestinationsNameAndNoneIsLeftBehind) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(hillGrid());
  // GDAL lists a Shapefile's companions with it, but not a GML file's schema,
  // whose name the GML file holds.
  exportContours(grid, contoursTo(scratch / "lines.gml"));
  // Both datasets share the stem "lines", so the second export must also leave the first one's
  // files in place.
  exportContours(grid, contoursTo(scratch / "lines.shp"));
  std::vector<std::string> names;
  // The iterator lists hidden entries too, so a temporary folder left in the directory would show
  // up in the names.
  for (const auto& entry : std::filesystem::directory_iterator(scratch / "")) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting makes the exact comparison possible.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"lines.dbf", "lines.gml", "lines.shp", "lines.shx", "lines.xsd"}));
  EXPECT_NE(ScratchDirectory::contentOf(scratch / "lines.gml").find("\"http://ogr.maptools.org/ lines.xsd\""),
            std::string::npos);
  EXPECT_GT(readContours(scratch / "lines.gml").featureLevels.size(), 0u);
}

TEST(ContourExport, AFormatWithoutTransactionsTakesTheFeaturesOneByOne) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(hillGrid());
  exportContours(grid, contoursTo(scratch / "gpkg.gpkg"));
  // This dataset is a folder rather than a file, so the move to the destination is also tried on a
  // directory.
  exportContours(grid, contoursTo(scratch / "lines.gdb"));  // OpenFileGDB: no transactions of its own
  const ContourFile gdb = readContours(scratch / "lines.gdb");
  EXPECT_EQ(gdb.driver, "OpenFileGDB");
  // Comparing vectors, not sets, demands the same number of features in the same order as the
  // GeoPackage.
  EXPECT_EQ(gdb.featureLevels, readContours(scratch / "gpkg.gpkg").featureLevels);
  EXPECT_GT(gdb.featureLevels.size(), 0u);
}

TEST(ContourExport, GivenLevelsOrAnIntervalReplaceTheMapsLevels) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(hillGrid());
  ContourExport request = contoursTo(scratch / "given.geojson");
  request.levels = {30, 62.5};
  exportContours(grid, request);
  const ContourFile given = readContours(scratch / "given.geojson");
  // Several lines can share a level, so the set drops the repeats.
  EXPECT_EQ(std::set<double>(given.featureLevels.begin(), given.featureLevels.end()), (std::set<double>{30, 62.5}));

  // Starting from a fresh request clears the levels given above.
  request = contoursTo(scratch / "interval.shp");
  request.interval = 25;
  exportContours(grid, request);
  const ContourFile every = readContours(scratch / "interval.shp");
  EXPECT_EQ(every.driver, "ESRI Shapefile");
  // The nodes run from about 21 to 85, so of the multiples of 25 only 25, 50 and 75 are crossed; 0
  // and 100 lie outside.
  EXPECT_EQ(std::set<double>(every.featureLevels.begin(), every.featureLevels.end()), (std::set<double>{25, 50, 75}));
}

TEST(ContourExport, BandsAreOnePolygonFeaturePerClassOfTheMap) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(hillGrid());
  ContourExport request = contoursTo(scratch / "bands.gpkg");
  request.bands = true;
  exportContours(grid, request);
  const ContourFile file = readContours(scratch / "bands.gpkg");
  const std::vector<double> levels = mapContourLevels(grid);
  ASSERT_FALSE(file.bands.empty());
  std::vector<double> bounds = levels;
  // The levels are lower bounds only, so the highest value closes the last class: 22 bounds make
  // 21 classes.
  bounds.push_back(contourLevelsOf(grid).highest);
  std::set<std::size_t> classes;
  for (const auto& [low, high] : file.bands) {
    const auto k = static_cast<std::size_t>(std::find(bounds.begin(), bounds.end(), low) - bounds.begin());
    // An unknown lower bound gives k = 22, and the highest value used as a lower bound gives k =
    // 21. Both fail here, before bounds[k + 1] is read.
    ASSERT_LT(k + 1, bounds.size()) << low;
    EXPECT_EQ(high, bounds[k + 1]) << low;
    EXPECT_TRUE(classes.insert(k).second) << "class " << k << " twice";
  }
  EXPECT_GE(classes.size(), 18u);
  // The bands cover the rectangle of the nodes, 240 by 140, less the corner
  // of undefined nodes, and nothing beyond it.
  EXPECT_GT(file.area, 0.9 * 240 * 140);
  // The full rectangle is 33600, so the area must lie above 30240; the small factor here allows
  // only for rounding in the sum.
  EXPECT_LE(file.area, 240 * 140 * (1 + 1e-12));
}


// Two nodes in five defined, scattered (0 marks an undefined node), many
// touching only at a corner: the generator closes rings around them that
// touch or cross themselves, or holes outside their shell. Every band comes
// out valid, and together they cover exactly the cells of the defined nodes
// (squares of one increment about each, within the rectangle of the nodes).
TEST(ContourExport, BandsAmongUndefinedNodesAreValidAndCoverTheDefinedCells) {
  constexpr int kColumns = 14, kRows = 11;
  const int values[kRows * kColumns] = {
       0,  0, 10, 85,  0,  0, 12, 35,  0, 78,  0, 82,  0,  0,
      88,  0,  0, 21, 62,  0,  0, 35,  0,  0, 15,  0, 56,  0,
       0, 83,  0,  0,  0,  0, 56, 65, 85, 74,  0,  0, 44, 35,
      38, 36,  0,  0,  0, 31, 52,  0,  0,  0, 77, 26,  0,  0,
      86,  0, 66, 21,  0,  0,  0,  0,  0,  0,  0,  0,  0, 20,
      44,  0,  0,  0, 78, 85,  0, 74,  0,  0, 62,  0, 72, 70,
       0,  0,  0,  0,  0,  0, 30,  0,  0, 87, 60,  0,  0, 47,
       0,  0,  0, 88,  0, 57, 73,  0, 34, 44,  0, 77,  0,  0,
      56,  0,  0, 50, 90,  0,  0, 71,  0,  0,  0,  0, 20, 90,
       0,  0,  0,  0,  0,  0, 34,  0,  0,  0,  0, 84, 47,  0,
      14, 45, 70, 57, 20, 87,  0,  0, 32, 14, 36,  0, 19, 24};
  std::vector<FixtureNode> nodes;
  std::vector<std::pair<int, int>> defined;
  for (int i = 0; i < kRows * kColumns; ++i) {
    nodes.push_back({static_cast<float>(values[i]), values[i] == 0 ? 0 : 3});
    // The index splits into column and row: i = 17 is column 3 of row 1, with value 21.
    if (values[i] != 0) defined.emplace_back(i % kColumns, i / kColumns);
  }
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(gridSaveText(kColumns, kRows, 1, nodes));
  ContourExport request = contoursTo(scratch / "bands.gpkg");
  request.bands = true;
  exportContours(grid, request);

  registerGdalDrivers();
  GDALDatasetH dataset = GDALOpenEx((scratch / "bands.gpkg").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  ASSERT_NE(dataset, nullptr);
  OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
  OGRGeometryH covered = OGR_G_CreateGeometry(wkbMultiPolygon);
  int bands = 0;
  for (OGRFeatureH f; (f = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(f)) {
    OGRGeometryH band = OGR_F_GetGeometryRef(f);
    EXPECT_TRUE(OGR_G_IsValid(band)) << "band " << bands;
    // The union is a new geometry owned by the test, so the old one is destroyed each time, and
    // the result outlives the dataset it was built from.
    OGRGeometryH grown = OGR_G_Union(covered, band);
    OGR_G_DestroyGeometry(covered);
    covered = grown;
    ++bands;
  }
  GDALClose(dataset);
  EXPECT_GT(bands, 3);

  const auto square = [](double left, double bottom, double right, double top) {
    OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
    OGR_G_AddPoint_2D(ring, left, bottom);
    OGR_G_AddPoint_2D(ring, right, bottom);
    OGR_G_AddPoint_2D(ring, right, top);
    OGR_G_AddPoint_2D(ring, left, top);
    OGR_G_AddPoint_2D(ring, left, bottom);
    OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
    // The polygon takes ownership of the ring, so only the polygon is destroyed later.
    OGR_G_AddGeometryDirectly(polygon, ring);
    return polygon;
  };
  OGRGeometryH cells = OGR_G_CreateGeometry(wkbMultiPolygon);
  const double right = 10.0 * (kColumns - 1), top = 10.0 * (kRows - 1);
  for (const auto& [column, row] : defined) {
    const double x = 10.0 * column, y = top - 10.0 * row;
    // Cells are clipped at the edges: the node at column 2, row 0 has x = 20 and y = 100, which
    // leaves 15 to 25 by 95 to 100, half a full cell.
    OGRGeometryH cell = square(std::max(0.0, x - 5), std::max(0.0, y - 5), std::min(right, x + 5), std::min(top, y + 5));
    OGRGeometryH grown = OGR_G_Union(cells, cell);
    OGR_G_DestroyGeometry(cells);
    OGR_G_DestroyGeometry(cell);
    cells = grown;
  }
  // Equal areas alone could hide a gap matched by an excess elsewhere; the symmetric difference
  // holds whatever only one of the two covers.
  OGRGeometryH difference = OGR_G_SymDifference(covered, cells);
  ASSERT_NE(difference, nullptr);
  EXPECT_NEAR(OGR_G_Area(covered), OGR_G_Area(cells), 1e-6 * OGR_G_Area(cells));
  EXPECT_LT(OGR_G_Area(difference), 1e-6 * OGR_G_Area(cells));
  OGR_G_DestroyGeometry(difference);
  OGR_G_DestroyGeometry(cells);
  OGR_G_DestroyGeometry(covered);
}

}  // namespace
}  // namespace kartovan
