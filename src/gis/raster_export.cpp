#include "gis/raster_export.h"

#include <string>
#include <string_view>
#include <vector>

#include "dialogue/run_control.h"
#include "gis/checked_writes.h"
#include "gis/dataset_output.h"
#include "gis/gdal_support.h"
#include "gis/grid_coordinate_system.h"
#include "gis/node_raster.h"

namespace kartovan {

namespace {

// The grid's values with `value` in place of 1E+32 in the undefined cells.
// A value that a defined node holds too would hide that node: it is refused.
std::vector<float> valuesWithNoData(const NodeGrid& grid, double value) {
  const float cell = static_cast<float>(value);
  if (static_cast<double>(cell) != value) {
    throw GisError("--nodata " + std::to_string(value) + " is not a single-precision value");
  }
  std::vector<float> values(grid.values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    const float node = grid.values[k];
    if (node == cell && node != kNoDataValue) throw GisError("--nodata: a defined node holds that value; choose another");
    values[k] = node == kNoDataValue ? cell : node;
  }
  return values;
}

// A driver that records its own call in the file (netCDF's history
// attribute) would record the temporary's path: it is told not to.
bool recordsItsCall(GDALDriverH driver) {
  const char* options = GDALGetMetadataItem(driver, GDAL_DMD_CREATIONOPTIONLIST, nullptr);
  return options != nullptr && std::string_view(options).find("WRITE_GDAL_HISTORY") != std::string_view::npos;
}

}  // namespace

void exportRaster(const NodeGrid& grid, const GisOutput& request) {
  GDALDriverH driver = outputDriver(request.destination, request.format, DatasetKind::kRaster);
  // With --nodata the band holds a copy with the undefined cells replaced.
  const std::vector<float> replaced = request.noData ? valuesWithNoData(grid, *request.noData) : std::vector<float>{};
  const NodeRaster raster(grid, gridCoordinateSystem(grid.saved.header, request.coordinateSystem),
                          request.noData ? &replaced : nullptr, request.noData.value_or(kNoDataValue));
  if (!grid.saved.title.empty()) GDALSetDescription(raster.band(), grid.saved.title.c_str());
  DatasetOutput output(request.destination, request.inputs);
  {
    const CheckedWrites writes;
    QuietGdal quiet;
    char noHistory[] = "WRITE_GDAL_HISTORY=NO";
    char* creationOptions[] = {noHistory, nullptr};
    OwnedDataset written(GDALCreateCopy(driver, output.pathFor(driver).c_str(), raster.dataset(), FALSE,
                                        recordsItsCall(driver) ? creationOptions : nullptr, stopOnInterrupt, nullptr));
    throwIfInterrupted();
    if (!written) QuietGdal::failWith("cannot write " + request.destination);
    GDALFlushCache(written.get());
    if (CPLGetLastErrorType() >= CE_Failure) QuietGdal::failWith("cannot write " + request.destination);
    written.close(request.destination);
    writes.throwIfFailed(request.destination);
  }
  output.commit();
}

}  // namespace kartovan
