/*
 * Tests the vector reader chiefly by comparison: the same rows are written as control point text
 * and as CSV, GeoPackage, Shapefile or GeoJSON, both are loaded under equal limits, and the
 * resulting states must agree exactly. The remaining tests state their expected counts and values
 * outright, for missing values, labels, the limit of 1000, decimal commas, multi-points, the
 * choice of a layer and refused sources. Helpers at the top build the inputs, and the fixture
 * supplies the limits, the loading and the comparison. The last test, on raster formats, stands
 * apart from the fixture.
 */
#include "gis/vector_points.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fields/byte_source.h"
#include "gis/gdal_support.h"
#include "support/scratch_directory.h"

namespace kartovan {
namespace {

using Row = std::vector<std::string>;  // the texts of X, Y and Z

// Keeps each number as the text in the file, so that the control point text and the CSV built from
// it carry identical digits. A file that does not open gives no rows, which the caller's size
// check reports.
std::vector<Row> davisRows() {
  std::ifstream in(KARTOVAN_SOURCE_DIR "/examples/topo_davis_52.xyz");
  std::vector<Row> rows;
  for (std::string x, y, z; in >> x >> y >> z;) rows.push_back({x, y, z});
  return rows;
}

// Builds the reference input: blanks between the numbers and CR LF at the line ends.
std::string controlPointText(const std::vector<Row>& rows) {
  std::string text;
  for (const Row& r : rows) text += r[0] + " " + r[1] + " " + r[2] + "\r\n";
  return text;
}

// The values go in unquoted, so a text containing a comma would shift the columns after it.
std::string csvText(const std::string& header, const std::vector<Row>& rows) {
  std::string text = header + "\n";
  for (const Row& r : rows) text += r[0] + "," + r[1] + "," + r[2] + "\n";
  return text;
}

// A point layer with the rows' values as doubles, Z in the geometry or in a field "height".
void writePointLayer(const std::string& path, const char* driverName, const std::vector<Row>& rows, bool zInGeometry) {
  registerGdalDrivers();
  GDALDatasetH dataset = GDALCreate(GDALGetDriverByName(driverName), path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  // A fatal assertion leaves only this helper; the test that called it goes on.
  ASSERT_NE(dataset, nullptr);
  OGRLayerH layer = GDALDatasetCreateLayer(dataset, "points", nullptr, zInGeometry ? wkbPoint25D : wkbPoint, nullptr);
  // The field is made in both forms but filled only without Z in the geometry. A test that reads Z
  // from the geometry therefore cannot pass by way of this field.
  OGRFieldDefnH field = OGR_Fld_Create("height", OFTReal);
  OGR_L_CreateField(layer, field, TRUE);
  OGR_Fld_Destroy(field);
  for (const Row& r : rows) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGRGeometryH point = OGR_G_CreateGeometry(zInGeometry ? wkbPoint25D : wkbPoint);
    // Stored as doubles, while the reference is read from text. The exact comparisons rely on both
    // ending in the same single precision value.
    const double x = std::strtod(r[0].c_str(), nullptr), y = std::strtod(r[1].c_str(), nullptr),
                 z = std::strtod(r[2].c_str(), nullptr);
    if (zInGeometry) {
      OGR_G_SetPoint(point, 0, x, y, z);
    } else {
      OGR_G_SetPoint_2D(point, 0, x, y);
      // Index 0 is the height field, the only one the layer was given.
      OGR_F_SetFieldDouble(feature, 0, z);
    }
    // Ownership of the point passes to the feature, so only the feature is destroyed below.
    OGR_F_SetGeometryDirectly(feature, point);
    EXPECT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
    OGR_F_Destroy(feature);
  }
  // The file is complete only after closing, so a read has to wait for it.
  GDALClose(dataset);
}

class VectorPoints : public ::testing::Test {
 protected:
  // Limits that reject some of the Davis points.
  static ProgramState limited() {
    // Only the lower X limit of 0.5 and the upper Y limit of 6 cut anything off; the other two are
    // too wide to matter. Tests that need all their points accepted widen the limits after this
    // call.
    ProgramState state;
    state.minimumX = 0.5f;
    state.minimumY = -1e32f;
    state.maximumX = 1e32f;
    state.maximumY = 6.0f;
    return state;
  }

  // Produces the expected state through the control point file's own reader. `end` may be left
  // null when the reason for stopping is of no interest.
  static ProgramState fromControlPointFile(const std::vector<Row>& rows, LoadEnd* end = nullptr) {
    ProgramState state = limited();
    MemorySource source(controlPointText(rows));
    FieldReader reader(source);
    const LoadEnd e = loadControlPoints(state, reader).end;
    if (end) *end = e;
    return state;
  }

  static ProgramState fromSource(const std::string& path, const VectorPointFields& fields, LoadEnd* end = nullptr) {
    ProgramState state = limited();
    const LoadEnd e = loadVectorPoints(state, path, fields);
    if (end) *end = e;
    return state;
  }

  // Accepted points are stored from index 1. The values are compared without a tolerance, and the
  // accepted count is a fatal check because the loop indexes both states up to it.
  static void expectSamePoints(const ProgramState& a, const ProgramState& b, const std::string& what) {
    EXPECT_EQ(a.readCount, b.readCount) << what;
    ASSERT_EQ(a.acceptedCount, b.acceptedCount) << what;
    for (int p = 1; p <= a.acceptedCount; ++p) {
      EXPECT_EQ(a.x[p], b.x[p]) << what << " " << p;
      EXPECT_EQ(a.y[p], b.y[p]) << what << " " << p;
      EXPECT_EQ(a.z[p], b.z[p]) << what << " " << p;
    }
  }

  ScratchDirectory scratch;
};

TEST_F(VectorPoints, TablesAndPointLayersLoadAsTheControlPointFileDoes) {
  const std::vector<Row> rows = davisRows();
  ASSERT_EQ(rows.size(), 52u);
  const ProgramState expected = fromControlPointFile(rows);
  // These bounds keep the comparison meaningful: if every point were accepted, a reader that
  // ignored the limits would pass as well.
  ASSERT_GT(expected.acceptedCount, 10);
  ASSERT_LT(expected.acceptedCount, 52) << "the limits reject some points";

  // Empty names leave the columns to be found by the built-in lists, whatever their case.
  VectorPointFields guessed;
  expectSamePoints(expected, fromSource(scratch.write("guessed.csv", csvText("X,Y,Z", rows)), guessed), "X,Y,Z");
  expectSamePoints(expected, fromSource(scratch.write("lonlat.csv", csvText("lon,lat,z", rows)), guessed), "lon,lat");
  // Neither east, north nor height is in those lists, so this file loads only because its fields
  // are named.
  VectorPointFields named{"east", "north", "height", false};
  expectSamePoints(expected, fromSource(scratch.write("named.csv", csvText("east,north,height", rows)), named), "named");

  writePointLayer(scratch / "points.gpkg", "GPKG", rows, true);
  expectSamePoints(expected, fromSource(scratch / "points.gpkg", {}), "GeoPackage, Z in the geometry");
  // A plain point layer has no Z and no field called z, so the height field has to be given.
  writePointLayer(scratch / "points.shp", "ESRI Shapefile", rows, false);
  expectSamePoints(expected, fromSource(scratch / "points.shp", {"", "", "height", false}), "Shapefile, Z field");
  writePointLayer(scratch / "points.geojson", "GeoJSON", rows, true);
  expectSamePoints(expected, fromSource(scratch / "points.geojson", {}), "GeoJSON");
}

TEST_F(VectorPoints, GeographicPointsGoInLatitudeFirstForAConversion) {
  // The same two places in both orders. The point stored in GeoJSON as -97, 30 must come out with
  // x 30 and y -97, as the control point text already has it.
  const std::vector<Row> lonLat = {{"-97", "30", "1"}, {"-99.5", "35.25", "2"}};
  const std::vector<Row> latLon = {{"30", "-97", "1"}, {"35.25", "-99.5", "2"}};
  ProgramState expected;
  expected.minimumX = expected.minimumY = -1e32f;
  expected.maximumX = expected.maximumY = 1e32f;
  // Copied once the limits are set and before either load, so both states start out equal.
  ProgramState state = expected;
  MemorySource source(controlPointText(latLon));
  FieldReader reader(source);
  loadControlPoints(expected, reader);
  writePointLayer(scratch / "cities.geojson", "GeoJSON", lonLat, true);
  loadVectorPoints(state, scratch / "cities.geojson", {"", "", "", true});
  expectSamePoints(expected, state, "latitude first");
}

TEST_F(VectorPoints, RowsWithoutAValueAreReadButNeverAccepted) {
  // Empty, and text that is no number at all, as the control point files' missing values.
  for (const std::string missing : {"", "NA", "NaN", "-", "?", "\"\""}) {
    // Row 2 lacks its Z and row 3 its X, so four rows are read and two accepted. The last row then
    // becomes point 2, which its z of 11 shows.
    const std::string csv = scratch.write("gaps.csv", "x,y,z\n1,2,3\n4,5," + missing + "\n" + missing + ",7,8\n9,10,11\n");
    ProgramState state = limited();
    state.minimumX = state.minimumY = -1e32f;
    state.maximumX = state.maximumY = 1e32f;
    loadVectorPoints(state, csv, {});
    EXPECT_EQ(state.readCount, 4) << missing;
    EXPECT_EQ(state.acceptedCount, 2) << missing;
    EXPECT_EQ(state.z[2], 11) << missing;
  }
}

// A label field's text goes with the points accepted, past those outside
// the limits, without a Z, or of a multi-point feature, and up to the cap.
TEST_F(VectorPoints, ALabelFieldGivesTheTextOfEachAcceptedPoint) {
  // Of the five rows, the second has no Z and the third lies beyond the X limit of 100, which
  // leaves three. The fourth has an empty label that must still take its place in the list. The
  // last label holds a comma inside quotes and a byte that is not valid UTF-8, which has to come
  // through unchanged.
  const std::string csv = scratch.write("named.csv",
                                        "x,y,z,name\n1,2,3,first\n4,5,,no z\n500,7,8,outside\n9,10,11,\n"
                                        "12,13,14,\"H\xF6he, 3 km\"\n");
  ProgramState state = limited();
  state.minimumX = state.minimumY = -100;
  state.maximumX = state.maximumY = 100;
  VectorPointFields fields;
  fields.label = "name";
  const VectorPointsRead read = readVectorPoints(state, csv, fields);
  ASSERT_EQ(state.acceptedCount, 3);
  EXPECT_EQ(read.labels, (std::vector<std::string>{"first", "", "H\xF6he, 3 km"}));
  // Ties the third label to its point: 14 is the Z of the last row.
  EXPECT_EQ(state.z[3], 14);
  EXPECT_TRUE(readVectorPoints(state, csv, {}).labels.empty());

  std::string many = "x,y,z,name\n";
  // All 1003 rows lie inside the limits and are numbered from 0, so the thousandth accepted is
  // p999 and three stay unlabelled.
  for (int i = 0; i < 1003; ++i) many += "1,1," + std::to_string(i) + ",p" + std::to_string(i) + "\n";
  const VectorPointsRead capped = readVectorPoints(state, scratch.write("many.csv", many), fields);
  ASSERT_EQ(capped.labels.size(), 1000u);
  EXPECT_EQ(capped.labels.back(), "p999");

  // The file has no column of this name, and a label field that is missing is an error, not an
  // empty label.
  fields.label = "title";
  EXPECT_THROW(readVectorPoints(state, csv, fields), GisError);
}

TEST_F(VectorPoints, OnlyTheFirstThousandAcceptedPointsAreRead) {
  std::vector<Row> rows;
  // Every row lies inside the limits.
  for (int i = 0; i < 1100; ++i) rows.push_back({std::to_string(1 + i % 2), std::to_string(i % 6), std::to_string(i)});
  LoadEnd fileEnd{}, csvEnd{};
  const ProgramState expected = fromControlPointFile(rows, &fileEnd);
  const ProgramState state = fromSource(scratch.write("many.csv", csvText("x,y,z", rows)), {}, &csvEnd);
  EXPECT_EQ(fileEnd, LoadEnd::kLimitReached);
  EXPECT_EQ(csvEnd, LoadEnd::kLimitReached);
  expectSamePoints(expected, state, "1100 rows");
}

TEST_F(VectorPoints, SourcesItCannotReadPointsFromAreRefused) {
  // None of these headers is in the built-in lists, so each case depends on the names it passes.
  const std::string csv = scratch.write("points.csv", "a,b,c\n1,2,3\n");
  // The property z lets this layer through the choice of coordinates, so the refusal comes from
  // the geometry being a line.
  const std::string lines = scratch.write(
      "lines.geojson",
      R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"z":1},)"
      R"("geometry":{"type":"LineString","coordinates":[[0,0],[1,1]]}}]})");
  const struct {
    std::string source;
    VectorPointFields fields;
  } cases[] = {
      {scratch / "missing.csv", {}},       // no such file
      {csv, {}},                           // no field GDAL's guesses find
      {csv, {"a", "", "c", false}},        // X without Y
      {csv, {"a", "b", "nothing", false}},  // no such Z field
      {csv, {"a", "b", "", false}},        // no Z at all
      {lines, {}},                         // not points
  };
  for (const auto& c : cases) {
    ProgramState state;
    EXPECT_THROW(loadVectorPoints(state, c.source, c.fields), GisError) << c.source << " " << c.fields.x;
  }
  // A file GDAL cannot open is refused with GDAL's reason.
  ProgramState state;
  // The first case above already requires the throw; only the message matters here.
  try {
    loadVectorPoints(state, scratch / "missing.csv", {});
  } catch (const GisError& error) {
    EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
  }
}

TEST(NumberOfText, AWholeNumberOrMissingNeverItsLeadingDigits) {
  // The text 53,524181 appears twice: a number with the decimal comma allowed, missing without it.
  // The texts 12 m and 6m begin with digits and still have no value.
  const struct {
    const char* text;
    bool decimalComma;
    std::optional<Real> value;
  } cases[] = {
      {"13.1028", false, 13.1028f}, {"  -7.5 ", false, -7.5f}, {"1E3", false, 1000.0f},
      {"12 m", false, std::nullopt}, {"6m", false, std::nullopt}, {"NA", false, std::nullopt},
      {"", false, std::nullopt}, {"  ", false, std::nullopt}, {"1.#INF", false, std::nullopt},
      // A decimal comma only where the separator is a semicolon, and only one between digits.
      {"53,524181", true, 53.524181f}, {"-0,5", true, -0.5f}, {"53,524181", false, std::nullopt},
      {"1,000,5", true, std::nullopt}, {"1.000,5", true, std::nullopt}, {",5", true, std::nullopt},
      {"7", true, 7.0f},
  };
  // Comparing optionals covers both outcomes at once: an expected nullopt fails if a number comes
  // back.
  for (const auto& c : cases) EXPECT_EQ(numberOfText(c.text, c.decimalComma), c.value) << c.text;
}

TEST_F(VectorPoints, ASemicolonCsvWithDecimalCommasGivesItsNumbers) {
  // The Z of row 2 is NA, hence three read, two accepted and one missing below. Latitude stands
  // before longitude, so the columns have to be found by name and not by position.
  const std::string rows = "1;53,524181;9,685031;13,1028\n2;50,1;8,6;NA\n3;48,5;11;7\n";
  const struct {
    const char* name;
    std::string text;
  } forms[] = {
      {"plain.csv", "id;lat;lon;z\n" + rows},
      // A comma inside a quoted header field is no separator.
      {"quoted.csv", "\"id, station\";\"lat\";\"lon\";\"z\"\n" + rows},
      // As a spreadsheet saves it: byte order mark, CR LF, an empty last line.
      {"saved.csv", "\xEF\xBB\xBF\"id\";\"lat\";\"lon\";\"z\"\r\n1;53,524181;9,685031;13,1028\r\n2;50,1;8,6;NA\r\n"
                    "3;48,5;11;7\r\n\r\n"},
  };
  for (const auto& form : forms) {
    ProgramState state = limited();
    state.minimumX = state.minimumY = -1e32f;
    state.maximumX = state.maximumY = 1e32f;
    const VectorPointsRead read = readVectorPoints(state, scratch.write(form.name, form.text), {});
    // The empty last line of the third form must not count as a row, and its byte order mark must
    // not hide the semicolons.
    EXPECT_EQ(state.readCount, 3) << form.name;
    ASSERT_EQ(state.acceptedCount, 2) << form.name;
    EXPECT_EQ(read.missing, 1) << form.name;
    // This value stands in the third column, lon, and arrives as X.
    EXPECT_EQ(state.x[1], 9.685031f) << form.name;
    EXPECT_EQ(state.y[1], 53.524181f) << form.name;
    EXPECT_EQ(state.z[1], 13.1028f) << form.name;
    // Row 3 moves up to point 2, since row 2 was not accepted.
    EXPECT_EQ(state.x[2], 11.0f) << form.name;
  }
}

TEST_F(VectorPoints, MultiPointsAndPointsWithZGiveEachPoint) {
  // Three features give four points, the multi-point counting twice. The last one has only two
  // coordinates, so its Z is missing and not 0.
  const std::string geojson = scratch.write(
      "multi.geojson",
      R"({"type":"FeatureCollection","features":[)"
      R"({"type":"Feature","properties":{},"geometry":{"type":"MultiPoint","coordinates":[[1,2,3],[4,5,6]]}},)"
      R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[7,8,9]}},)"
      R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[10,11]}}]})");
  ProgramState state = limited();
  state.minimumX = state.minimumY = -1e32f;
  state.maximumX = state.maximumY = 1e32f;
  const VectorPointsRead read = readVectorPoints(state, geojson, {});
  EXPECT_EQ(state.readCount, 4);
  ASSERT_EQ(state.acceptedCount, 3);
  EXPECT_EQ(read.missing, 1);  // the point without Z
  // The accepted coordinates run from 1 to 9 in order, so point p holds 3p-2, 3p-1 and 3p; point 2
  // is 4, 5, 6.
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(state.x[p], 3 * p - 2);
    EXPECT_EQ(state.y[p], 3 * p - 1);
    EXPECT_EQ(state.z[p], 3 * p);
  }
}

TEST_F(VectorPoints, ASourceOfSeveralLayersNeedsOneNamed) {
  const std::string path = scratch / "two.gpkg";
  // Makes the first layer, called points, whose single Z is 3.
  writePointLayer(path, "GPKG", {{"1", "2", "3"}}, true);
  {
    // Reopened for update to add a second layer beside the first. Its point has a Z of 6, which
    // tells the two apart later.
    GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr);
    ASSERT_NE(dataset, nullptr);
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, "others", nullptr, wkbPoint25D, nullptr);
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint25D);
    OGR_G_SetPoint(point, 0, 4, 5, 6);
    OGR_F_SetGeometryDirectly(feature, point);
    EXPECT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
    OGR_F_Destroy(feature);
    GDALClose(dataset);
  }
  ProgramState state = limited();
  state.minimumX = state.minimumY = -1e32f;
  state.maximumX = state.maximumY = 1e32f;
  try {
    readVectorPoints(state, path, {});
    // Reached only if nothing was thrown; without it the test would pass on a reader that picks a
    // layer silently.
    ADD_FAILURE() << "two layers read without a name";
  } catch (const GisError& error) {
    EXPECT_NE(std::string(error.what()).find("(points, others): name one with --layer NAME"), std::string::npos)
        << error.what();
  }
  VectorPointFields fields;
  fields.layer = "others";
  readVectorPoints(state, path, fields);
  ASSERT_EQ(state.acceptedCount, 1);
  EXPECT_EQ(state.z[1], 6);
  fields.layer = "nothing";
  EXPECT_THROW(readVectorPoints(state, path, fields), GisError);
}

TEST_F(VectorPoints, TheLayersCoordinateSystemAndThePointsBeyondTheCapAreReported) {
  std::vector<Row> rows;
  // X runs up to 1009 and all rows lie inside the widened limits, so 1000 are accepted and the 10
  // after them are counted as beyond the cap.
  for (int i = 0; i < 1010; ++i) rows.push_back({std::to_string(i), "1", "2"});
  ProgramState state = limited();
  state.minimumX = state.minimumY = -1e32f;
  state.maximumX = state.maximumY = 1e32f;
  const VectorPointsRead many = readVectorPoints(state, scratch.write("many.csv", csvText("x,y,z", rows)), {});
  EXPECT_EQ(many.end, LoadEnd::kLimitReached);
  EXPECT_EQ(many.beyondCap, 10);
  // A CSV of bare numbers carries no coordinate system.
  EXPECT_EQ(many.coordinateSystem, "");
  const std::string geojson = scratch / "one.geojson";
  // The layer is created without a coordinate system, but GeoJSON coordinates are WGS 84 by its
  // standard, and GDAL reports that on reading.
  writePointLayer(geojson, "GeoJSON", {{"9", "50", "1"}}, true);
  const VectorPointsRead one = readVectorPoints(state, geojson, {});
  EXPECT_NE(one.coordinateSystem.find("WGS 84"), std::string::npos) << one.coordinateSystem;
}

TEST(RasterFormat, ARasterIsNamedAndATableOfNumbersIsNot) {
  ScratchDirectory scratch;
  registerGdalDrivers();
  const std::string tif = scratch / "r.tif";
  // Two by two pixels in one band are enough for the format to be identified.
  GDALDatasetH raster = GDALCreate(GDALGetDriverByName("GTiff"), tif.c_str(), 2, 2, 1, GDT_Float32, nullptr);
  ASSERT_NE(raster, nullptr);
  GDALClose(raster);
  EXPECT_EQ(rasterFormatOf(tif), "GeoTIFF");
  // Three numbers to a line would suit the XYZ raster driver, yet the file is a plain list of
  // points and must not be named a raster.
  EXPECT_EQ(rasterFormatOf(scratch.write("p.xyz", "1 2 3\r\n4 5 6\r\n7 8 9\r\n")), "");
  EXPECT_EQ(rasterFormatOf(scratch / "missing.tif"), "");
  // The path exists but is no regular file, so the answer comes before GDAL looks at it.
  EXPECT_EQ(rasterFormatOf("/dev/null"), "");
}

}  // namespace
}  // namespace kartovan
