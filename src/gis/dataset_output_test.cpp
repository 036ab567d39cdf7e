/*
 * Runs raster and contour exports in scratch directories and checks what they leave on disk. The
 * first test makes an input of a file that the export would write beside its output or reach
 * through a link, and expects a refusal with the folder unchanged. The second exports two grids
 * and searches the bytes of the files produced for traces of a temporary path.
 */
#include "gis/dataset_output.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gis/contour_export.h"
#include "gis/gdal_support.h"
#include "gis/raster_export.h"
#include "support/grid_save_fixture.h"
#include "support/scratch_directory.h"

namespace kartovan {
namespace {

// Links and subfolders count as entries too; nothing below the folder itself is visited.
std::size_t entryCount(const std::string& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// A file of a multi-file output that is an input: refused before anything
// is written, the input as it was. The name is the input's, or a link to it.
TEST(DatasetOutput, NoFileOfTheDatasetIsAnInput) {
  const NodeGrid grid = nodeGridFromBytes(skippedColumnsGrid());
  const struct {
    const char* input;
    const char* output;
    const char* format;
    bool contours;
  } cases[] = {{"c.dbf", "c.shp", "", true},     {"c.shx", "c.shp", "", true},   {"c.prj", "c.shp", "", true},
               {"f.hdr", "f.bin", "ENVI", false}, {"g.tif.aux.xml", "g.tif", "", false},
               {"d.grd", "link.tif", "", false}};
  for (const auto& c : cases) {
    ScratchDirectory dir;
    const std::string input = dir.write(c.input, "the input");
    const std::string output = dir / c.output;
    // The output name differs from the input's here, yet writing to it would land in d.grd, so
    // comparing names alone would miss the clash.
    if (std::string(c.output) == "link.tif") {
      ASSERT_EQ(::symlink(input.c_str(), output.c_str()), 0);
    }
    GisOutput request{output, c.format, ""};
    request.inputs = {input};
    if (c.contours) {
      ContourExport contours;
      contours.output = request;
      EXPECT_THROW(exportContours(grid, contours), OutputOverInput) << c.input;
    } else {
      EXPECT_THROW(exportRaster(grid, request), OutputOverInput) << c.input;
    }
    EXPECT_EQ(ScratchDirectory::contentOf(input), "the input") << c.input;
    // A leftover temporary or side file would raise the count: one entry is the input alone, two
    // are the input and the link to it.
    EXPECT_EQ(entryCount(dir / ""), std::string(c.output) == "link.tif" ? 2u : 1u) << c.input;
  }
}

// No file of an output names the temporary it was written under.
TEST(DatasetOutput, NoFileRecordsTheTemporarysPath) {
  const NodeGrid grid = nodeGridFromBytes(skippedColumnsGrid());
  ScratchDirectory dir;
  exportRaster(grid, {dir / "f.bin", "ENVI", ""});
  exportRaster(grid, {dir / "g.nc", "", ""});
  const std::string header = ScratchDirectory::contentOf(dir / "f.hdr");
  // The name must follow the brace's line break directly, so a folder in front of f.bin fails as
  // well.
  EXPECT_NE(header.find("description = {\nf.bin}"), std::string::npos) << header;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "")) {
    const std::string bytes = ScratchDirectory::contentOf(entry.path().string());
    EXPECT_EQ(bytes.find("kartovan-"), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("vsichecked"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace kartovan
