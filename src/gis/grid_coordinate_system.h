// The coordinate system of a grid for GIS files. The program's projections
// work on the Clarke 1866 spheroid in the western hemisphere, with no false
// easting or northing: the Universal Transverse Mercator conversion is a
// transverse Mercator with scale 0.9996 on the central meridian, the conic
// one lies closest to a Lambert conformal conic with standard parallels 33
// and 45 whose origin is the apex of the cone. Only the magnitude of the
// central meridian enters the formulas, so it lies west of Greenwich.
#pragma once

#include <ogr_spatialref.h>

#include <optional>
#include <string>

#include "grid_save/grid_save.h"

namespace kartovan {

// The transverse Mercator of the UTM conversion about `centralMeridian`.
OGRSpatialReference utmCoordinateSystem(Real centralMeridian);
// The Lambert conformal conic nearest to the conic conversion.
OGRSpatialReference conicCoordinateSystem(Real centralMeridian);

// `definition` when given (anything GDAL's SetFromUserInput reads, such as
// "EPSG:32632"), otherwise the system of the header's projection option;
// nothing for a grid of plain X Y Z. A GisError for a definition GDAL
// does not understand.
std::optional<OGRSpatialReference> gridCoordinateSystem(const GridSaveHeader& header,
                                                        const std::string& definition = "");

// The coordinate system the dataset at `path` reads back with: a raster's,
// or its first layer's. What is not a regular file is not read back.
enum class ReadBackSystem { kNone, kGeographic, kOther, kNotRead };
ReadBackSystem readBackSystemOf(const std::string& path);

}  // namespace kartovan
