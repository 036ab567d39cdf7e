/*
 * Copies a node grid through an in-memory raster into a temporary path in the chosen format. The
 * commit comes last, after the dataset is closed, and every earlier failure throws past it.
 */
#include "gis/raster_export.h"

#include "gis/dataset_output.h"
#include "gis/gdal_support.h"
#include "gis/grid_coordinate_system.h"
#include "gis/node_raster.h"

namespace kartovan {

void exportRaster(const NodeGrid& grid, const GisOutput& request) {
  GDALDriverH driver = outputDriver(request.destination, request.format, DatasetKind::kRaster);
  const NodeRaster raster(grid, gridCoordinateSystem(grid.saved.header, request.coordinateSystem));
  DatasetOutput output(request.destination);
  {
    QuietGdal quiet;
    GDALDatasetH written =
        GDALCreateCopy(driver, output.temporaryPath().c_str(), raster.dataset(), FALSE, nullptr, nullptr, nullptr);
    if (written == nullptr) QuietGdal::failWith("cannot write " + request.destination);
    GDALFlushCache(written);
    // Closing can still write, so errors are checked before and after it.
    const bool failed = CPLGetLastErrorType() >= CE_Failure;
    GDALClose(written);
    if (failed || CPLGetLastErrorType() >= CE_Failure) QuietGdal::failWith("cannot write " + request.destination);
  }
  output.commit();
}

}  // namespace kartovan
