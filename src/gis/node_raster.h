// A full node grid as a GDAL raster in memory, the source of every export:
// one Float32 band, each node the centre of its cell, undefined nodes
// nodata, and the grid's coordinate system when it has one.
#pragma once

#include <gdal.h>
#include <ogr_spatialref.h>

#include <array>
#include <optional>
#include <vector>

#include "gis/node_grid.h"

namespace kartovan {

// Node (column, row) is the centre of cell (column, row): the cells are one
// X increment wide and one Y increment high, and the first begins half an
// increment left of X-minimum and above Y-maximum.
std::array<double, 6> cellCentreGeoTransform(const NodeGrid& grid);

// Owns the in-memory dataset, whose band is the grid's own values (or
// `values`, of the grid's size, with `noData` for the undefined nodes), not
// a copy: they must outlive it.
class NodeRaster {
 public:
  NodeRaster(const NodeGrid& grid, const std::optional<OGRSpatialReference>& system,
             const std::vector<float>* values = nullptr, double noData = kNoDataValue);
  ~NodeRaster();
  NodeRaster(const NodeRaster&) = delete;
  NodeRaster& operator=(const NodeRaster&) = delete;

  GDALDatasetH dataset() const { return dataset_; }
  GDALRasterBandH band() const { return GDALGetRasterBand(dataset_, 1); }

 private:
  GDALDatasetH dataset_ = nullptr;
};

}  // namespace kartovan
