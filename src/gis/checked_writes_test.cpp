#include "gis/checked_writes.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "gis/contour_export.h"
#include "gis/gdal_support.h"
#include "gis/raster_export.h"
#include "support/grid_save_fixture.h"
#include "support/scratch_directory.h"

namespace kartovan {
namespace {

// While it lives, no file of this process grows past `bytes`: a write
// beyond fails with EFBIG, as on a full disk (SIGXFSZ ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// A grid whose outputs take some KiB in every format.
NodeGrid waveGrid() {
  std::vector<FixtureNode> nodes;
  for (int row = 0; row < 30; ++row) {
    for (int column = 0; column < 30; ++column) {
      nodes.push_back({static_cast<float>(50 + 30 * std::sin(column / 3.0) * std::cos(row / 4.0)), 3});
    }
  }
  return nodeGridFromBytes(gridSaveText(30, 30, 1, nodes, 0, 0, 2, 20, 80));
}

// Drivers that reported a full disk as success, or crashed in their close
// on it: the run now fails, the old output stays, no temporary is left.
TEST(CheckedWrites, AFullDiskFailsTheExportAndLeavesTheOldOutput) {
  const NodeGrid grid = waveGrid();
  for (const char* name : {"c.dxf", "c.geojson", "c.kml", "c.gml", "c.shp"}) {
    for (const rlim_t limit : {rlim_t{1024}, rlim_t{4096}}) {
      ScratchDirectory dir;
      const std::string destination = dir.write(name, "old");
      ContourExport request;
      request.output.destination = destination;
      {
        const FileSizeLimit full(limit);
        EXPECT_THROW(exportContours(grid, request), GisError) << name << " " << limit;
      }
      EXPECT_EQ(ScratchDirectory::contentOf(destination), "old") << name;
      EXPECT_EQ(entriesOf(dir / ""), std::vector<std::string>{name}) << name;
    }
  }
  for (const auto& [name, format] : {std::pair{"e.grd", "GSBG"}, std::pair{"e.asc", ""}, std::pair{"e.bin", "ENVI"}}) {
    ScratchDirectory dir;
    const std::string destination = dir.write(name, "old");
    {
      const FileSizeLimit full(1024);
      EXPECT_THROW(exportRaster(grid, {destination, format, ""}), GisError) << name;
    }
    EXPECT_EQ(ScratchDirectory::contentOf(destination), "old") << name;
    EXPECT_EQ(entriesOf(dir / ""), std::vector<std::string>{name}) << name;
  }
}

TEST(CheckedWrites, OnlyDriversOfRealFilesWriteThemDirectly) {
  registerGdalDrivers();
  const std::string path = "/tmp/out/x.tif";
  EXPECT_EQ(checkedWritePath(GDALGetDriverByName("GTiff"), path), "/vsichecked" + path);
  EXPECT_EQ(checkedWritePath(GDALGetDriverByName("netCDF"), path), path);
}

}  // namespace
}  // namespace kartovan
