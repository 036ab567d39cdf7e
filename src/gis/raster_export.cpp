#include "gis/raster_export.h"

#include <string>
#include <vector>

#include "gis/dataset_output.h"
#include "gis/gdal_support.h"
#include "gis/grid_coordinate_system.h"
#include "gis/node_raster.h"

namespace kartovan {

namespace {

// Gives the undefined cells `value` in place of 1E+32, row by row. A value
// that a defined node holds too would hide that node: it is refused.
void replaceNoData(const NodeRaster& raster, const NodeGrid& grid, double value) {
  const float cell = static_cast<float>(value);
  if (static_cast<double>(cell) != value) {
    throw GisError("--nodata " + std::to_string(value) + " is not a single-precision value");
  }
  std::vector<float> row(static_cast<std::size_t>(grid.columns));
  QuietGdal quiet;
  for (int j = 0; j < grid.rows; ++j) {
    for (int i = 0; i < grid.columns; ++i) {
      const float node = grid.at(i, j);
      if (node == cell && node != kNoDataValue) {
        throw GisError("--nodata: a defined node holds that value; choose another");
      }
      row[static_cast<std::size_t>(i)] = node == kNoDataValue ? cell : node;
    }
    if (GDALRasterIO(raster.band(), GF_Write, 0, j, grid.columns, 1, row.data(), grid.columns, 1, GDT_Float32, 0, 0) !=
        CE_None) {
      QuietGdal::failWith("cannot hold the grid in memory");
    }
  }
  GDALSetRasterNoDataValue(raster.band(), value);
}

}  // namespace

void exportRaster(const NodeGrid& grid, const GisOutput& request) {
  GDALDriverH driver = outputDriver(request.destination, request.format, DatasetKind::kRaster);
  const NodeRaster raster(grid, gridCoordinateSystem(grid.saved.header, request.coordinateSystem));
  if (!grid.saved.title.empty()) GDALSetDescription(raster.band(), grid.saved.title.c_str());
  if (request.noData) replaceNoData(raster, grid, *request.noData);
  DatasetOutput output(request.destination);
  {
    QuietGdal quiet;
    GDALDatasetH written =
        GDALCreateCopy(driver, output.temporaryPath().c_str(), raster.dataset(), FALSE, nullptr, nullptr, nullptr);
    if (written == nullptr) QuietGdal::failWith("cannot write " + request.destination);
    GDALFlushCache(written);
    const bool failed = CPLGetLastErrorType() >= CE_Failure;
    GDALClose(written);
    if (failed || CPLGetLastErrorType() >= CE_Failure) QuietGdal::failWith("cannot write " + request.destination);
  }
  output.commit();
}

}  // namespace kartovan
