#include "gis/raster_export.h"

#include "dialogue/run_control.h"
#include "gis/checked_writes.h"
#include "gis/dataset_output.h"
#include "gis/gdal_support.h"
#include "gis/grid_coordinate_system.h"
#include "gis/node_raster.h"

namespace kartovan {

void exportRaster(const NodeGrid& grid, const GisOutput& request) {
  GDALDriverH driver = outputDriver(request.destination, request.format, DatasetKind::kRaster);
  const NodeRaster raster(grid, gridCoordinateSystem(grid.saved.header, request.coordinateSystem));
  DatasetOutput output(request.destination, request.inputs);
  {
    const CheckedWrites writes;
    QuietGdal quiet;
    OwnedDataset written(GDALCreateCopy(driver, output.pathFor(driver).c_str(), raster.dataset(), FALSE, nullptr,
                                        stopOnInterrupt, nullptr));
    throwIfInterrupted();
    if (!written) QuietGdal::failWith("cannot write " + request.destination);
    GDALFlushCache(written.get());
    if (CPLGetLastErrorType() >= CE_Failure) QuietGdal::failWith("cannot write " + request.destination);
    written.close(request.destination);
    if (const std::string failure = writes.failure(); !failure.empty()) {
      throw GisError("cannot write " + request.destination + ": " + failure);
    }
  }
  output.commit();
}

}  // namespace kartovan
