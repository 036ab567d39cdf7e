#include "gis/node_raster.h"

#include <cstdio>

#include "gis/gdal_support.h"

namespace kartovan {

std::array<double, 6> cellCentreGeoTransform(const NodeGrid& grid) {
  const GridSaveHeader& h = grid.saved.header;
  const double dx = grid.xIncrement;
  const double dy = grid.yIncrement;
  // With X from 0, Y up to 20 and increments of 10 this gives -5, 10, 0, 25, 0, -10: rows run
  // downward from Y-maximum.
  return {h.xMinimum - dx / 2, dx, 0, h.yMaximum + dy / 2, 0, -dy};
}

NodeRaster::NodeRaster(const NodeGrid& grid, const std::optional<OGRSpatialReference>& system,
                       const std::vector<float>* values, double noData) {
  QuietGdal quiet;
  GDALDriverH memory = GDALGetDriverByName("MEM");
  // The band is the grid's own values, not a copy of them: the grid is
  // held once, 4 bytes a node, however large it is.
  dataset_ = GDALCreate(memory, "", grid.columns, grid.rows, 0, GDT_Float32, nullptr);
  if (dataset_ == nullptr) QuietGdal::failWith("cannot hold the grid in memory");
  char pointer[64];
  std::snprintf(pointer, sizeof pointer, "DATAPOINTER=%p", static_cast<const void*>((values != nullptr ? *values : grid.values).data()));
  char* bandOptions[] = {pointer, nullptr};
  if (GDALAddBand(dataset_, GDT_Float32, bandOptions) != CE_None) QuietGdal::failWith("cannot hold the grid in memory");
  std::array<double, 6> transform = cellCentreGeoTransform(grid);
  GDALSetGeoTransform(dataset_, transform.data());
  if (system) GDALSetSpatialRef(dataset_, OGRSpatialReference::ToHandle(const_cast<OGRSpatialReference*>(&*system)));
  GDALSetRasterNoDataValue(band(), noData);
}

NodeRaster::~NodeRaster() {
  try {
    closeDataset(dataset_, "the grid in memory");
  } catch (const GisError&) {
    // A dataset in memory holds nothing to lose.
  }
}

}  // namespace kartovan
