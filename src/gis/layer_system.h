// The coordinate system a vector layer is made with, and its creation
// options: GeoJSON as RFC 7946 has it, in WGS 84 longitude and latitude
// (GDAL carries the coordinates there); a GeoPackage layer of no system in
// the undefined Cartesian system (srs_id -1), not the undefined geographic
// one.
#pragma once

#include <gdal.h>
#include <ogr_spatialref.h>

#include <optional>
#include <string>

namespace kartovan {

// NAME=VALUE options for GDAL, freed with the list.
class LayerOptions {
 public:
  LayerOptions() = default;
  LayerOptions(const LayerOptions&) = delete;
  LayerOptions& operator=(const LayerOptions&) = delete;
  ~LayerOptions();

  void add(const std::string& name, const std::string& value);
  char** list() const { return list_; }

 private:
  char** list_ = nullptr;
};

struct LayerSystem {
  std::optional<OGRSpatialReference> system;
  LayerOptions options;

  OGRSpatialReferenceH handle() const {
    return system ? OGRSpatialReference::ToHandle(const_cast<OGRSpatialReference*>(&*system)) : nullptr;
  }
};

// The system and options of a layer of `vectors` (whose driver decides)
// for points in `system` (none: no system).
void chooseLayerSystem(GDALDatasetH vectors, const std::optional<OGRSpatialReference>& system, LayerSystem& target);

}  // namespace kartovan
