#include "gis/vector_points.h"

#include <ogr_api.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>

#include "dialogue/byte_source.h"
#include "dialogue/field_reader.h"
#include "gis/gdal_support.h"

namespace kartovan {

namespace {

struct DatasetCloser {
  void operator()(void* dataset) const {
    try {
      closeDataset(dataset, "");
    } catch (const GisError&) {
      // Only read.
    }
  }
};
struct FeatureDestroyer {
  void operator()(void* feature) const { OGR_F_Destroy(static_cast<OGRFeatureH>(feature)); }
};
using Feature = std::unique_ptr<void, FeatureDestroyer>;

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char p, unsigned char q) {
           return std::tolower(p) == std::tolower(q);
         });
}

// The index of the field named `name`; -1 when there is none.
int fieldNamed(OGRFeatureDefnH definition, std::string_view name) {
  for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i) {
    if (sameName(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)), name)) return i;
  }
  return -1;
}

int requiredField(OGRFeatureDefnH definition, const std::string& name, const std::string& source) {
  const int index = fieldNamed(definition, name);
  if (index < 0) throw GisError(source + " has no field named " + name);
  return index;
}

template <std::size_t N>
int firstFieldNamed(OGRFeatureDefnH definition, const std::array<std::string_view, N>& names) {
  for (const std::string_view name : names) {
    const int index = fieldNamed(definition, name);
    if (index >= 0) return index;
  }
  return -1;
}

// Where a feature's X, Y and Z come from: a field's index, or the geometry.
struct Coordinates {
  static constexpr int kGeometry = -1;
  int x = kGeometry;
  int y = kGeometry;
  int z = kGeometry;
};

Coordinates coordinatesOf(OGRLayerH layer, const VectorPointFields& fields, const std::string& source) {
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  const bool hasGeometry = OGR_L_GetGeomType(layer) != wkbNone;
  Coordinates c;
  if (!fields.x.empty() || !fields.y.empty()) {
    c.x = requiredField(definition, fields.x, source);
    c.y = requiredField(definition, fields.y, source);
  } else if (!hasGeometry) {
    c.x = firstFieldNamed(definition, std::array<std::string_view, 6>{"x", "lon", "long", "longitude", "lng", "easting"});
    c.y = firstFieldNamed(definition, std::array<std::string_view, 4>{"y", "lat", "latitude", "northing"});
    if (c.x < 0 || c.y < 0) throw GisError(source + " has no point geometry and no X and Y fields: give --x-field and --y-field");
  }
  if (!fields.z.empty()) {
    c.z = requiredField(definition, fields.z, source);
  } else if (!(c.x == Coordinates::kGeometry && wkbHasZ(OGR_L_GetGeomType(layer)))) {
    c.z = fieldNamed(definition, "z");
    if (c.z < 0) throw GisError(source + " has no Z in its geometry and no field named z: give --z-field");
  }
  return c;
}

// A field's value: text by the control point files' number rule, numbers
// rounded to single precision; nothing when the field is empty or its text
// is no number at all (NA, NaN, -), a missing value as in a control point file.
std::optional<Real> fieldValue(OGRFeatureH feature, int index) {
  if (!OGR_F_IsFieldSetAndNotNull(feature, index)) return std::nullopt;
  const OGRFieldType type = OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, index));
  if (type == OFTReal || type == OFTInteger || type == OFTInteger64) {
    return checkedReal(OGR_F_GetFieldAsDouble(feature, index));
  }
  const std::string text = OGR_F_GetFieldAsString(feature, index);
  if (text.find_first_not_of(" \t") == std::string::npos) return std::nullopt;
  MemorySource bytes(text);
  FieldReader reader(bytes);
  const NumericField field = reader.readNumericField();
  if (field.missing) return std::nullopt;
  return field.value;
}

class PointReader {
 public:
  PointReader(OGRLayerH layer, Coordinates coordinates, bool latitudeFirst, std::string source)
      : layer_(layer), coordinates_(coordinates), latitudeFirst_(latitudeFirst), source_(std::move(source)) {
    OGR_L_ResetReading(layer_);
    next_.reset(OGR_L_GetNextFeature(layer_));
  }

  bool atEnd() const { return next_ == nullptr; }

  std::optional<ControlPoint> read() {
    Feature feature = std::move(next_);
    next_.reset(OGR_L_GetNextFeature(layer_));
    ++features_;
    OGRFeatureH f = static_cast<OGRFeatureH>(feature.get());
    OGRGeometryH geometry = OGR_F_GetGeometryRef(f);
    const bool usesGeometry = coordinates_.x == Coordinates::kGeometry || coordinates_.z == Coordinates::kGeometry;
    const bool hasPoint = geometry != nullptr && !OGR_G_IsEmpty(geometry);
    if (usesGeometry && hasPoint && wkbFlatten(OGR_G_GetGeometryType(geometry)) != wkbPoint) {
      throw GisError(source_ + ": feature " + std::to_string(features_) + " is a " + OGR_G_GetGeometryName(geometry) +
                     ", not a point");
    }
    const auto coordinate = [&](int field, double (*ofGeometry)(OGRGeometryH, int)) -> std::optional<Real> {
      if (field != Coordinates::kGeometry) return fieldValue(f, field);
      if (!hasPoint) return std::nullopt;
      return checkedReal(ofGeometry(geometry, 0));
    };
    const std::optional<Real> x = coordinate(coordinates_.x, OGR_G_GetX);
    const std::optional<Real> y = coordinate(coordinates_.y, OGR_G_GetY);
    const std::optional<Real> z = coordinate(coordinates_.z, OGR_G_GetZ);
    if (!x || !y || !z) return std::nullopt;
    if (latitudeFirst_) return ControlPoint{*y, *x, *z};
    return ControlPoint{*x, *y, *z};
  }

 private:
  OGRLayerH layer_;
  Coordinates coordinates_;
  bool latitudeFirst_;
  std::string source_;
  Feature next_;
  long features_ = 0;
};

}  // namespace

LoadEnd loadVectorPoints(ProgramState& state, const std::string& source, const VectorPointFields& fields) {
  QuietGdal quiet;
  const std::unique_ptr<void, DatasetCloser> dataset(
      GDALOpenEx(source.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, nullptr, nullptr, nullptr));
  if (!dataset) QuietGdal::failWith("cannot read points from " + source);
  if (GDALDatasetGetLayerCount(dataset.get()) < 1) throw GisError(source + " holds no layer of points");
  OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), 0);
  PointReader reader(layer, coordinatesOf(layer, fields, source), fields.latitudeFirst, source);
  return loadControlPoints(
      state, [&reader] { return reader.atEnd(); }, [&reader] { return reader.read(); });
}

}  // namespace kartovan
