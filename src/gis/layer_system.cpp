/*
 * Decides from the short name of a dataset's driver which coordinate system and creation options a
 * new layer gets, and keeps those options in a list that frees itself.
 */
#include "gis/layer_system.h"

#include <cpl_string.h>

namespace kartovan {

LayerOptions::~LayerOptions() { CSLDestroy(list_); }

void LayerOptions::add(const std::string& name, const std::string& value) {
  // CSLSetNameValue may reallocate the list, so its result has to replace list_.
  list_ = CSLSetNameValue(list_, name.c_str(), value.c_str());
}

void chooseLayerSystem(GDALDatasetH vectors, const std::optional<OGRSpatialReference>& system, LayerSystem& target) {
  target.system = system;
  GDALDriverH driver = GDALGetDatasetDriver(vectors);
  const std::string name = driver != nullptr ? GDALGetDriverShortName(driver) : "";
  // Without a source system there is nothing to convert to WGS 84 from, so the option is added
  // only when one is known.
  if (system && name == "GeoJSON") target.options.add("RFC7946", "YES");
  if (!system && name == "GPKG") {
    target.system.emplace();
    target.system->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    target.system->SetFromUserInput("LOCAL_CS[\"Undefined cartesian SRS\"]");
  }
}

}  // namespace kartovan
