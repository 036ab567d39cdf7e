/*
 * Exports small fixture grids into a scratch directory and checks what comes out. For the content,
 * readBack opens a written file through GDAL and gathers its properties in a ReadBack, which the
 * tests compare with the source grid. For the side effects, the tests look at the directory
 * itself: what stays at the destination after a refused or interrupted export, which companion
 * files vanish, and whether a link or FIFO survives. Files are counted to show that no temporary
 * one is left.
 */
#include "gis/raster_export.h"

#include <gdal.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogue/run_control.h"
#include "gis/gdal_support.h"
#include "support/grid_save_fixture.h"
#include "support/scratch_directory.h"

namespace kartovan {
namespace {

struct ReadBack {
  int columns = 0, rows = 0;
  std::array<double, 6> transform{};
  bool hasNoData = false;
  double noData = 0;
  std::vector<float> values;
  std::string driver;
  std::string wkt;
};

// Uses EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
// A file that does not open therefore gives an empty ReadBack with 0 columns, and the caller's own
// checks go on from that.
ReadBack readBack(const std::string& path) {
  registerGdalDrivers();
  GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
  EXPECT_NE(dataset, nullptr) << path;
  ReadBack r;
  if (dataset == nullptr) return r;
  r.driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset));
  r.columns = GDALGetRasterXSize(dataset);
  r.rows = GDALGetRasterYSize(dataset);
  GDALGetGeoTransform(dataset, r.transform.data());
  GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
  int has = 0;
  r.noData = GDALGetRasterNoDataValue(band, &has);
  r.hasNoData = has != 0;
  r.values.resize(static_cast<std::size_t>(r.columns) * r.rows);
  EXPECT_EQ(GDALRasterIO(band, GF_Read, 0, 0, r.columns, r.rows, r.values.data(), r.columns, r.rows, GDT_Float32, 0, 0),
            CE_None);
  if (const char* wkt = GDALGetProjectionRef(dataset)) r.wkt = wkt;
  GDALClose(dataset);
  return r;
}

// Stricter than ==, since it tells 0 from -0, yet it accepts a NaN with the same bits.
bool bitEqual(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RasterExport, GeoTiffHoldsEveryNodeAtItsCellCentre) {
  ScratchDirectory scratch;
  // Values no short decimal gives, so a rounding anywhere shows.
  std::vector<FixtureNode> nodes;
  for (int i = 0; i < 12; ++i) nodes.push_back({i == 5 ? 0 : 10.123457f + 7.0000123f * i, i == 5 ? 0 : 1});
  const NodeGrid grid = nodeGridFromBytes(gridSaveText(8, 3, 3, nodes));
  exportRaster(grid, {scratch / "grid.tif", "", ""});

  const ReadBack r = readBack(scratch / "grid.tif");
  EXPECT_EQ(r.driver, "GTiff");
  ASSERT_EQ(r.columns, 8);
  ASSERT_EQ(r.rows, 3);
  // X-minimum 0 less half of the increment 10 gives -5, and Y-maximum 20 plus half of 10 gives 25:
  // the outer corner of the first cell.
  EXPECT_EQ(r.transform, (std::array<double, 6>{-5, 10, 0, 25, 0, -10}));
  EXPECT_TRUE(r.hasNoData);
  EXPECT_EQ(r.noData, static_cast<double>(kNoDataValue));
  EXPECT_TRUE(r.wkt.empty()) << "a plain X Y Z grid has no coordinate system";
  int computed = 0;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 8; ++column) {
      const float value = r.values[static_cast<std::size_t>(row) * 8 + column];
      EXPECT_TRUE(bitEqual(value, grid.at(column, row))) << column << "," << row;
      if (grid.isComputed(column, row)) {
        ++computed;
        // Computed nodes are met row by row in the order of `nodes`, and `computed` has just been
        // raised, so the first one met takes index 0.
        const FixtureNode& node = nodes[static_cast<std::size_t>(computed - 1)];
        EXPECT_TRUE(node.count == 0 ? value == kNoDataValue : bitEqual(value, node.value)) << column << "," << row;
      }
    }
  }
  EXPECT_EQ(computed, 12);
  // Row 0 between columns 0 and 3, both defined; row 1 next to the undefined node.
  EXPECT_FLOAT_EQ(r.values[1], nodes[0].value + (nodes[1].value - nodes[0].value) / 3);
  // Index 8 + 4 is row 1, column 4: a node between computed ones stays undefined when a neighbour
  // it would be interpolated from is undefined.
  EXPECT_EQ(r.values[8 + 4], kNoDataValue);
}

TEST(RasterExport, TheExtensionOrTheFormatChoosesTheDriver) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(skippedColumnsGrid());
  // An empty format leaves the choice to the extension, whatever its case, as g.TIF shows. A
  // format given by name serves where the extension is no help or is absent.
  const struct {
    const char* name;
    const char* format;
    const char* driver;
  } cases[] = {{"g.asc", "", "AAIGrid"}, {"g.xyz", "", "XYZ"}, {"g.TIF", "", "GTiff"}, {"g.nc", "", "netCDF"},
               {"g.grid", "GTiff", "GTiff"}, {"g", "AAIGrid", "AAIGrid"}};
  for (const auto& c : cases) {
    exportRaster(grid, {scratch / c.name, c.format, ""});
    const ReadBack r = readBack(scratch / c.name);
    EXPECT_EQ(r.driver, c.driver) << c.name;
    ASSERT_EQ(r.values.size(), grid.values.size()) << c.name;
    // Every format keeps the values and the cell-centre registration.
    for (std::size_t i = 0; i < r.values.size(); ++i) EXPECT_EQ(r.values[i], grid.values[i]) << c.name << " " << i;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.transform[i], (std::array<double, 6>{-5, 10, 0, 25, 0, -10})[i], 1e-9);
  }
}

TEST(RasterExport, AFailedExportLeavesTheDestinationAsItWasAndNoTemporaryFile) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(skippedColumnsGrid());
  const std::string destination = scratch.write("grid.tif", "old");
  EXPECT_THROW(exportRaster(grid, {destination, "NoSuchDriver", ""}), GisError);
  EXPECT_THROW(exportRaster(grid, {scratch / "grid.unknownext", "", ""}), GisError);
  EXPECT_THROW(exportRaster(grid, {destination, "", "not a coordinate system"}), GisError);
  EXPECT_EQ(ScratchDirectory::contentOf(destination), "old");
  exportRaster(grid, {destination, "", ""});
  EXPECT_EQ(readBack(destination).columns, 8);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch / "")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(RasterExport, AnExportOverAnOlderOneLeavesNoneOfItsCompanions) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(skippedColumnsGrid());
  exportRaster(grid, {scratch / "grid.asc", "", "EPSG:32632"});
  // Shows that the first export did write a companion, without which the later check of its
  // absence would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(scratch / "grid.prj"));
  const std::string other = scratch.write("grid.txt", "the user's own");
  exportRaster(grid, {scratch / "grid.asc", "", ""});
  EXPECT_FALSE(std::filesystem::exists(scratch / "grid.prj")) << "the old coordinate system stayed with the new grid";
  EXPECT_TRUE(readBack(scratch / "grid.asc").wkt.empty());
  EXPECT_EQ(ScratchDirectory::contentOf(other), "the user's own");
}

TEST(RasterExport, ASignalDuringTheExportLeavesTheDestinationAsItWas) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(skippedColumnsGrid());
  const std::string destination = scratch.write("grid.tif", "old");
  // A recorded signal stays for the process: the export runs in a child.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The signal is recorded before the export begins, so it is pending throughout. The exit status
  // tells the outcomes apart: the signal's number when Interrupted arrives, 1 for another
  // exception, 0 when the export ran through. _exit ends the child without running destructors, so
  // its copy of `scratch` does not clean up under the parent.
  if (child == 0) {
    noteInterrupt(SIGINT);
    try {
      exportRaster(grid, {destination, "", ""});
    } catch (const Interrupted& interrupted) {
      ::_exit(interrupted.signal);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == SIGINT) << status;
  EXPECT_EQ(ScratchDirectory::contentOf(destination), "old");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch / "")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1) << "no temporary file";
}

TEST(RasterExport, ALinkKeepsItsLinkAndAFifoIsWrittenInPlace) {
  ScratchDirectory scratch;
  const NodeGrid grid = nodeGridFromBytes(skippedColumnsGrid());
  const std::string real = scratch.write("real.tif", "old");
  std::filesystem::create_symlink(real, scratch / "link.tif");
  exportRaster(grid, {scratch / "link.tif", "", ""});
  EXPECT_TRUE(std::filesystem::is_symlink(scratch / "link.tif"));
  // Reading the target rather than the link shows that the new raster went through it.
  EXPECT_EQ(readBack(real).columns, 8);

  const std::string fifo = scratch / "fifo.tif";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened for reading first, so that the export's open for writing does not wait.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  exportRaster(grid, {fifo, "", ""});
  std::string bytes;
  char buffer[4096];
  // The bytes wait in the pipe until the export has returned, so the whole file has to fit in its
  // buffer. The loop ends when read gives 0, with no writer left, or -1.
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
  ::close(reader);
  struct stat status {};
  ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO was replaced";
  // The explicit length 4 keeps the NUL, at which a plain literal would end. These bytes are the
  // signature of a little-endian TIFF.
  EXPECT_EQ(bytes.substr(0, 4), std::string("II*\0", 4)) << "the FIFO got no GeoTIFF";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch / "")) files += !entry.is_fifo();
  EXPECT_EQ(files, 2) << "real.tif and link.tif, and no temporary file";
}

}  // namespace
}  // namespace kartovan
