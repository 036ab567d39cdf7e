// Coordinate systems of control points, through PROJ by way of GDAL's
// coordinate transformation, always in the traditional GIS axis order: X
// is longitude or easting, Y latitude or northing. Systems pass between
// the layers as text, anything GDAL's SetFromUserInput reads (EPSG:25832,
// WKT, a PROJ string), and leave them as WKT.
#pragma once

#include <string>

#include "dialogue/program_state.h"

namespace kartovan {

// The definition as WKT. A GisError for one GDAL does not understand.
std::string coordinateSystemWkt(const std::string& definition);

enum class SystemKind { kGeographic, kProjected, kOther };
SystemKind systemKindOf(const std::string& definition);

// The system's name, for messages ("ETRS89 / UTM zone 32N").
std::string systemNameOf(const std::string& definition);

// The WGS 84 UTM zone of the middle of the accepted points' extent, the
// points being in `system`: "EPSG:326zz" north of the equator, "EPSG:327zz"
// south of it. A GisError when there is no point, or one cannot be carried
// to WGS 84.
std::string utmZoneOfPoints(const ProgramState& state, const std::string& system);

// Carries X and Y of the accepted points 1 to the accepted count from one
// system to another, each rounded to single precision. A GisError, with
// the state's points unspecified, when a point has no place in `to`.
void transformControlPoints(ProgramState& state, const std::string& from, const std::string& to);

}  // namespace kartovan
