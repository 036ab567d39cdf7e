#include "gis/node_raster.h"

#include "gis/gdal_support.h"

namespace kartovan {

std::array<double, 6> cellCentreGeoTransform(const NodeGrid& grid) {
  const GridSaveHeader& h = grid.saved.header;
  const double dx = grid.xIncrement;
  const double dy = grid.yIncrement;
  return {h.xMinimum - dx / 2, dx, 0, h.yMaximum + dy / 2, 0, -dy};
}

NodeRaster::NodeRaster(const NodeGrid& grid, const std::optional<OGRSpatialReference>& system) {
  QuietGdal quiet;
  GDALDriverH memory = GDALGetDriverByName("MEM");
  dataset_ = GDALCreate(memory, "", grid.columns, grid.rows, 1, GDT_Float32, nullptr);
  if (dataset_ == nullptr) QuietGdal::failWith("cannot hold the grid in memory");
  std::array<double, 6> transform = cellCentreGeoTransform(grid);
  GDALSetGeoTransform(dataset_, transform.data());
  if (system) GDALSetSpatialRef(dataset_, OGRSpatialReference::ToHandle(const_cast<OGRSpatialReference*>(&*system)));
  GDALSetRasterNoDataValue(band(), kNoDataValue);
  if (GDALRasterIO(band(), GF_Write, 0, 0, grid.columns, grid.rows, const_cast<float*>(grid.values.data()),
                   grid.columns, grid.rows, GDT_Float32, 0, 0) != CE_None) {
    QuietGdal::failWith("cannot hold the grid in memory");
  }
}

NodeRaster::~NodeRaster() {
  try {
    closeDataset(dataset_, "the grid in memory");
  } catch (const GisError&) {
    // A dataset in memory holds nothing to lose.
  }
}

}  // namespace kartovan
