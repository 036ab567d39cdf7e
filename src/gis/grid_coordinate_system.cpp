/*
 * Builds the spatial reference that belongs to a grid and classifies the one a dataset on disk
 * gives back. A definition passed to gridCoordinateSystem wins over the header; otherwise
 * projection option 1 leads to the transverse Mercator, 2 to the conic, and other options to
 * nothing. Both built-in systems start from onClarke1866 and add their own projection parameters.
 */
#include "gis/grid_coordinate_system.h"

#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "gis/gdal_support.h"

namespace kartovan {

namespace {

constexpr double kClarke1866SemiMajorAxis = 6378206.4;
constexpr double kClarke1866InverseFlattening = 294.978698213898;

OGRSpatialReference onClarke1866(const char* name) {
  OGRSpatialReference system;
  system.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  system.SetProjCS(name);
  system.SetGeogCS("Clarke 1866", "Unknown based on Clarke 1866 ellipsoid", "Clarke 1866", kClarke1866SemiMajorAxis,
                   kClarke1866InverseFlattening);
  return system;
}

// 96 and -96 both become -96, so the sign stored in a header has no effect.
double westOfGreenwich(Real centralMeridian) { return -std::fabs(static_cast<double>(centralMeridian)); }

}  // namespace

OGRSpatialReference utmCoordinateSystem(Real centralMeridian) {
  OGRSpatialReference system = onClarke1866("Transverse Mercator on Clarke 1866");
  // The false easting is 0, not the 500000 of standard UTM zones, so points west of the central
  // meridian have negative X.
  system.SetTM(0, westOfGreenwich(centralMeridian), 0.9996, 0, 0);
  return system;
}

OGRSpatialReference conicCoordinateSystem(Real centralMeridian) {
  OGRSpatialReference system = onClarke1866("Lambert conformal conic on Clarke 1866, origin at the apex");
  // The origin latitude of 90 puts Y = 0 at the pole, where the cone has its apex; along the
  // central meridian Y is negative south of it.
  system.SetLCC(33, 45, 90, westOfGreenwich(centralMeridian), 0, 0);
  return system;
}

std::optional<OGRSpatialReference> gridCoordinateSystem(const GridSaveHeader& header, const std::string& definition) {
  if (!definition.empty()) {
    QuietGdal quiet;
    OGRSpatialReference system;
    // Keeps X as longitude and Y as latitude even for systems such as EPSG:4326, whose own axis
    // order puts latitude first.
    system.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // A definition from a file is read; one from the network is never fetched.
    const char* const options[] = {"ALLOW_NETWORK_ACCESS=NO", nullptr};
    if (system.SetFromUserInput(definition.c_str(), options) != OGRERR_NONE) {
      QuietGdal::failWith("not a coordinate system GDAL knows: " + definition);
    }
    return system;
  }
  if (header.projectionOption == 1) return utmCoordinateSystem(header.centralMeridian);
  if (header.projectionOption == 2) return conicCoordinateSystem(header.centralMeridian);
  return std::nullopt;
}

ReadBackSystem readBackSystemOf(const std::string& path) {
  std::error_code error;
  // Passing an error code makes a missing path give false instead of an exception, so it ends as
  // kNotRead, as a folder does. A regular file that GDAL cannot open is kNone instead.
  if (!std::filesystem::is_regular_file(path, error)) return ReadBackSystem::kNotRead;
  QuietGdal quiet;
  GDALDatasetH dataset =
      GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (dataset == nullptr) return ReadBackSystem::kNone;
  OGRSpatialReferenceH system = GDALGetSpatialRef(dataset);
  // Vector datasets usually carry their system on the layers, so the first layer is asked when the
  // dataset itself has none.
  if (system == nullptr && GDALDatasetGetLayerCount(dataset) > 0) {
    system = OGR_L_GetSpatialRef(GDALDatasetGetLayer(dataset, 0));
  }
  // The system handle is borrowed from the dataset, so it has to be classified before the close
  // below.
  const ReadBackSystem kind = system == nullptr           ? ReadBackSystem::kNone
                              : OSRIsGeographic(system) != 0 ? ReadBackSystem::kGeographic
                                                             : ReadBackSystem::kOther;
  try {
    closeDataset(dataset, path);
  } catch (const GisError&) {
    // Opened only to read its system back.
  }
  return kind;
}

}  // namespace kartovan
