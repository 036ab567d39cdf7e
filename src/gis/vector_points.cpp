/*
 * Turns one GDAL vector layer into a stream of optional control points and feeds it to
 * loadControlPoints, which accepts and counts them. readVectorPoints opens the source, picks the
 * layer, settles once where X, Y and Z come from, and hands the loader an end test and a read
 * function over a PointReader. The reader keeps a queue that is one feature ahead, because a
 * feature may give several points. Labels are matched to accepted points by watching the state's
 * accepted count between reads, and points left at the limit are counted by draining the reader.
 */
#include "gis/vector_points.h"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>

#include "fields/number_grammar.h"
#include "fields/program_error.h"
#include "gis/gdal_support.h"

namespace kartovan {

namespace {

// Lets each early throw in the reading code close the dataset. A GisError must not leave it: it
// runs inside a unique_ptr destructor, where an escaping exception ends the program.
struct DatasetCloser {
  void operator()(void* dataset) const {
    try {
      closeDataset(dataset, "");
    } catch (const GisError&) {
      // Only read.
    }
  }
};
// A feature from OGR_L_GetNextFeature belongs to the caller; the geometries and texts taken from
// it are borrowed and end with it.
struct FeatureDestroyer {
  void operator()(void* feature) const { OGR_F_Destroy(static_cast<OGRFeatureH>(feature)); }
};
using Feature = std::unique_ptr<void, FeatureDestroyer>;

// Compares byte by byte, ignoring case. The lambda takes unsigned char because tolower is
// undefined for the negative values that non-ASCII bytes have where char is signed.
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

// The order of `names` decides, not that of the fields: with both lon and x in a table, x is taken
// wherever it stands.
template <std::size_t N>
int firstFieldNamed(OGRFeatureDefnH definition, const std::array<std::string_view, N>& names) {
  for (const std::string_view name : names) {
    const int index = fieldNamed(definition, name);
    if (index >= 0) return index;
  }
  return -1;
}

// A layer whose geometry type is not fixed (a CSV's WKT column, a GeoJSON
// file) may still hold points with Z: the features tell.
bool mayHaveZ(OGRwkbGeometryType type) {
  // The Z test needs the type as given, because flattening removes the Z flag.
  const OGRwkbGeometryType flat = wkbFlatten(type);
  return wkbHasZ(type) || flat == wkbUnknown || flat == wkbGeometryCollection;
}

// Where a feature's X, Y and Z come from: a field's index, or the geometry.
struct Coordinates {
  // This is the same -1 the field lookups return for no match, so a lookup left unchecked means
  // "use the geometry". For X and Y that is ruled out by a throw; for Z it is used on purpose.
  static constexpr int kGeometry = -1;
  int x = kGeometry;
  int y = kGeometry;
  int z = kGeometry;
};

// Settles the three sources from the layer's definition alone, before a feature is read. X and Y
// are set together, so either both come from fields or both from the geometry.
Coordinates coordinatesOf(OGRLayerH layer, const VectorPointFields& fields, const std::string& source) {
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  const bool hasGeometry = OGR_L_GetGeomType(layer) != wkbNone;
  Coordinates c;
  // Naming one of X and Y asks for both: with x "a" and y empty, the empty name is looked up as
  // well and, matching no field, throws.
  if (!fields.x.empty() || !fields.y.empty()) {
    c.x = requiredField(definition, fields.x, source);
    c.y = requiredField(definition, fields.y, source);
  } else if (!hasGeometry) {
    c.x = firstFieldNamed(definition, std::array<std::string_view, 6>{"x", "lon", "long", "longitude", "lng", "easting"});
    c.y = firstFieldNamed(definition, std::array<std::string_view, 4>{"y", "lat", "latitude", "northing"});
    if (c.x < 0 || c.y < 0) throw GisError(source + " has no point geometry and no X and Y fields: give --x-field and --y-field");
  }
  // A named Z field comes first. The geometry's Z is taken outright only when X comes from the
  // geometry too and the layer type declares Z; otherwise a field called z is preferred to a Z
  // that is merely possible.
  if (!fields.z.empty()) {
    c.z = requiredField(definition, fields.z, source);
  } else if (!(c.x == Coordinates::kGeometry && wkbHasZ(OGR_L_GetGeomType(layer)))) {
    c.z = fieldNamed(definition, "z");
    // A c.z still at -1 now stands for the geometry, and passes only if the layer type may hold Z:
    // a layer of unknown type goes on, a plain wkbPoint layer throws.
    if (c.z < 0 && !(c.x == Coordinates::kGeometry && mayHaveZ(OGR_L_GetGeomType(layer)))) {
      throw GisError(source + " has no Z in its geometry and no field named z: give --z-field");
    }
  }
  return c;
}

// A CSV whose first line holds, outside double quotes, a semicolon and no
// comma is read by GDAL with semicolons between the fields, and
// written so by spreadsheets that put a comma for the decimal point (a
// quoted header such as "NO2 (ug, mean)" keeps its comma).
bool separatedBySemicolons(GDALDatasetH dataset, const std::string& source) {
  GDALDriverH driver = GDALGetDatasetDriver(dataset);
  if (driver == nullptr || !EQUAL(GDALGetDriverShortName(driver), "CSV")) return false;
  std::ifstream file(source, std::ios::binary);
  std::string line;
  std::getline(file, line);
  // A doubled quote inside a quoted field toggles twice and changes nothing. The line a;b gives
  // true, "a,b";c gives true, a;b,c gives false, and an empty first line gives false.
  bool quoted = false, semicolon = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      return false;
    } else if (!quoted && c == ';') {
      semicolon = true;
    }
  }
  return semicolon;
}

// The features of `layer` for its progress: GDAL's count when it has one
// without reading the layer; for a CSV file, its size over the mean length
// of the lines in its first 64 KiB, less the header; 0 when unknown.
long featureCountForProgress(GDALDatasetH dataset, OGRLayerH layer, const std::string& source) {
  // FALSE asks GDAL not to force a count. A negative answer turns progress off in the reader, just
  // as 0 does.
  if (OGR_L_TestCapability(layer, OLCFastFeatureCount)) return static_cast<long>(OGR_L_GetFeatureCount(layer, FALSE));
  GDALDriverH driver = GDALGetDatasetDriver(dataset);
  if (driver == nullptr || !EQUAL(GDALGetDriverShortName(driver), "CSV")) return 0;
  VSIStatBufL stat;
  if (VSIStatL(source.c_str(), &stat) != 0 || !VSI_ISREG(stat.st_mode)) return 0;
  std::ifstream file(source, std::ios::binary);
  std::string start(std::size_t{64} * 1024, '\0');
  file.read(start.data(), static_cast<std::streamsize>(start.size()));
  // A file shorter than the buffer leaves zero bytes behind its end; kept, they would lengthen the
  // mean line.
  start.resize(static_cast<std::size_t>(file.gcount()));
  const auto lines = std::count(start.begin(), start.end(), '\n');
  // Guards the division, and a single line end, such as a header's, says nothing about the rows.
  if (lines < 2) return 0;
  // For a file of 1,000,000 bytes whose first 65,536 hold 2,048 line ends, the mean is 32 bytes,
  // which makes 31,250 lines and 31,249 features. Line breaks inside quoted fields count as lines
  // too, so this stays an estimate.
  const double meanLine = static_cast<double>(start.size()) / static_cast<double>(lines);
  return static_cast<long>(static_cast<double>(stat.st_size) / meanLine) - 1;
}

// A field's value: text by numberOfText, numbers rounded to single
// precision; nothing when the field is unset or null.
std::optional<Real> fieldValue(OGRFeatureH feature, int index, bool decimalComma) {
  if (!OGR_F_IsFieldSetAndNotNull(feature, index)) return std::nullopt;
  const OGRFieldType type = OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, index));
  // Numeric columns bypass the text grammar, so the decimal comma setting affects only fields of
  // other types.
  if (type == OFTReal || type == OFTInteger || type == OFTInteger64) {
    return checkedReal(OGR_F_GetFieldAsDouble(feature, index));
  }
  return numberOfText(OGR_F_GetFieldAsString(feature, index), decimalComma);
}

// The points of a feature's geometry: itself, or the members of a multi-point.
std::vector<OGRGeometryH> pointsOf(OGRGeometryH geometry, const std::string& source, long feature) {
  // The handles are borrowed from the feature's geometry and must not outlive it. A null, an empty
  // geometry and a multi-point of empty members all give an empty vector, which the caller turns
  // into a single entry.
  std::vector<OGRGeometryH> points;
  if (geometry == nullptr || OGR_G_IsEmpty(geometry)) return points;
  const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(geometry));
  if (type == wkbPoint) {
    points.push_back(geometry);
  } else if (type == wkbMultiPoint) {
    for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) {
      OGRGeometryH member = OGR_G_GetGeometryRef(geometry, i);
      if (!OGR_G_IsEmpty(member)) points.push_back(member);
    }
  } else {
    // One such feature ends the whole read, not just its own part of it.
    throw GisError(source + ": feature " + std::to_string(feature) + " is a " + OGR_G_GetGeometryName(geometry) +
                   ", not a point");
  }
  return points;
}

// The points of a layer one by one, a feature's points in their order.
class PointReader {
 public:
  // Rewinds the layer and reads ahead at once, so that atEnd is right before the first read. The
  // callback is kept only with a positive count; without one progress_ stays empty and is not
  // called.
  PointReader(OGRLayerH layer, Coordinates coordinates, bool latitudeFirst, bool decimalComma, std::string source,
              int label = -1, const FeatureProgress& progress = {}, long featureCount = 0)
      : layer_(layer),
        coordinates_(coordinates),
        label_(label),
        latitudeFirst_(latitudeFirst),
        decimalComma_(decimalComma),
        source_(std::move(source)) {
    if (featureCount > 0) {
      progress_ = progress;
      count_ = featureCount;
    }
    OGR_L_ResetReading(layer_);
    fill();
  }

  // An empty queue means the layer is exhausted, because fill runs whenever the queue runs dry and
  // adds at least one entry for the feature it gets.
  bool atEnd() const { return pending_.empty(); }

  // Needs atEnd to be false, as the front of an empty deque is undefined. The label is moved out
  // before the refill, so lastLabel_ still belongs to the point returned when the queues already
  // hold the next feature.
  std::optional<ControlPoint> read() {
    const std::optional<ControlPoint> point = pending_.front();
    pending_.pop_front();
    if (label_ >= 0) {
      lastLabel_ = std::move(pendingLabels_.front());
      pendingLabels_.pop_front();
    }
    if (pending_.empty()) fill();
    if (!point) ++missing_;
    return point;
  }

  long missing() const { return missing_; }
  // The label of the point read last.
  const std::string& lastLabel() const { return lastLabel_; }

  // The points left, read and dropped.
  long countRest() {
    long rest = 0;
    while (!pending_.empty()) {
      rest += static_cast<long>(pending_.size());
      pending_.clear();
      fill();
    }
    return rest;
  }

 private:
  // Takes the next feature that gives at least one point (a feature with an
  // empty geometry gives one missing point, as a row without a value).
  void fill() {
    Feature feature(OGR_L_GetNextFeature(layer_));
    if (!feature) {
      if (progress_) progress_(features_, features_);
      return;
    }
    ++features_;
    // The count may be an estimate: the reading is done only at the end.
    if (progress_ && features_ % 4096 == 0) progress_(features_, std::max(count_, features_ + 1));
    OGRFeatureH f = static_cast<OGRFeatureH>(feature.get());
    // Y needs no test, as it shares X's kind of source. When all three come from fields the
    // geometry is not looked at, so even a layer of lines can be read that way.
    const bool usesGeometry = coordinates_.x == Coordinates::kGeometry || coordinates_.z == Coordinates::kGeometry;
    std::vector<OGRGeometryH> points;
    if (usesGeometry) points = pointsOf(OGR_F_GetGeometryRef(f), source_, features_);
    const auto field = [&](int index) -> std::optional<Real> {
      if (index == Coordinates::kGeometry) return std::nullopt;
      return fieldValue(f, index, decimalComma_);
    };
    // Fields are read once per feature and shared by the members of a multi-point; only the parts
    // taken from the geometry differ between them.
    const std::optional<Real> fieldX = field(coordinates_.x), fieldY = field(coordinates_.y),
                              fieldZ = field(coordinates_.z);
    const auto make = [&](OGRGeometryH point) -> std::optional<ControlPoint> {
      const auto of = [&](int index, const std::optional<Real>& value, double (*get)(OGRGeometryH, int),
                          bool needsZ) -> std::optional<Real> {
        if (index != Coordinates::kGeometry) return value;
        // OGR_G_GetZ answers 0 for a point without Z, which would pass for a real height, so the
        // dimension is tested first.
        if (point == nullptr || (needsZ && !OGR_G_Is3D(point))) return std::nullopt;
        return checkedReal(get(point, 0));
      };
      const std::optional<Real> x = of(coordinates_.x, fieldX, OGR_G_GetX, false);
      const std::optional<Real> y = of(coordinates_.y, fieldY, OGR_G_GetY, false);
      const std::optional<Real> z = of(coordinates_.z, fieldZ, OGR_G_GetZ, true);
      if (!x || !y || !z) return std::nullopt;
      // The swap applies to values from fields as well as from the geometry: longitude -97 and
      // latitude 30 go in as 30, -97.
      if (latitudeFirst_) return ControlPoint{*y, *x, *z};
      return ControlPoint{*x, *y, *z};
    };
    if (points.empty()) {
      // A null point makes the geometry's parts missing, but a table row whose X, Y and Z all come
      // from fields gets its complete point here.
      pending_.push_back(make(nullptr));
    } else {
      for (OGRGeometryH point : points) pending_.push_back(make(point));
    }
    if (label_ >= 0) {
      const char* text = OGR_F_IsFieldSetAndNotNull(f, label_) ? OGR_F_GetFieldAsString(f, label_) : "";
      // The point queue was empty when fill began, so its size is this feature's number of points,
      // and each of them gets a copy of the label.
      pendingLabels_.resize(pending_.size(), text);
    }
  }

  OGRLayerH layer_;
  Coordinates coordinates_;
  int label_;
  bool latitudeFirst_;
  bool decimalComma_;
  std::string source_;
  std::deque<std::optional<ControlPoint>> pending_;
  std::deque<std::string> pendingLabels_;  // beside pending_, with a label field
  std::string lastLabel_;
  long features_ = 0;
  long missing_ = 0;
  FeatureProgress progress_;  // empty unless the layer's count is known or estimated
  long count_ = 0;
};

std::string layerNames(GDALDatasetH dataset) {
  std::string names;
  for (int i = 0; i < GDALDatasetGetLayerCount(dataset); ++i) {
    if (!names.empty()) names += ", ";
    names += OGR_L_GetName(GDALDatasetGetLayer(dataset, i));
  }
  return names;
}

// The handle returned belongs to the dataset and lasts only as long as it does. An empty name is
// accepted only when there is nothing to choose between.
OGRLayerH chosenLayer(GDALDatasetH dataset, const std::string& name, const std::string& source) {
  const int count = GDALDatasetGetLayerCount(dataset);
  if (count < 1) throw GisError(source + " holds no layer of points");
  if (name.empty()) {
    if (count > 1) {
      throw GisError(source + " holds " + std::to_string(count) + " layers (" + layerNames(dataset) +
                     "): name one with --layer NAME");
    }
    return GDALDatasetGetLayer(dataset, 0);
  }
  OGRLayerH layer = GDALDatasetGetLayerByName(dataset, name.c_str());
  if (layer == nullptr) throw GisError(source + " has no layer named " + name + "; its layers: " + layerNames(dataset));
  return layer;
}

// GDAL allocates the text, so it is copied and then released with CPLFree, which also takes the
// null of a failed export. A failure gives the same empty result as a layer without a system.
std::string wktOf(OGRSpatialReferenceH system) {
  if (system == nullptr) return {};
  char* text = nullptr;
  const char* const options[] = {"FORMAT=WKT2_2019", nullptr};
  if (OSRExportToWktEx(system, &text, options) != OGRERR_NONE || text == nullptr) {
    CPLFree(text);
    return {};
  }
  std::string wkt = text;
  CPLFree(text);
  return wkt;
}

}  // namespace

std::optional<Real> numberOfText(std::string_view text, bool decimalComma) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  // Declared out here because `text` may come to view it, and the scan below still needs it.
  std::string pointed;
  if (decimalComma) {
    const std::size_t comma = text.find(',');
    const auto digitAt = [&](std::size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    // The comma needs a digit on each side and no other comma or point in the text. So 53,52
    // becomes 53.52, while ,5 and 1,000,5 and 1.000,5 stay as they are and fail the scan.
    if (comma != std::string_view::npos && comma > 0 && digitAt(comma - 1) && digitAt(comma + 1) &&
        text.find_first_of(",.", comma + 1) == std::string_view::npos && text.find('.') == std::string_view::npos) {
      pointed = std::string(text);
      pointed[comma] = '.';
      text = pointed;
    }
  }
  const ScannedNumber number = scanNumber(text);
  // The scan can stop early, so its end is compared with the text's: 12 m starts with digits but
  // leaves a rest, and is missing, not 12.
  if (!number.digits || number.end != text.size()) return std::nullopt;
  // A number too large is an error, not a missing value. The test comes after the one for the
  // whole text, so a huge number followed by other characters still counts as missing.
  if (number.overflow) throw ProgramError(error_code::kOverflow);
  return number.value;
}

VectorPointsRead readVectorPoints(ProgramState& state, const std::string& source, const VectorPointFields& fields,
                                  const FeatureProgress& progress) {
  // Declared before the dataset so that it is destroyed after it and still in force while the
  // dataset closes.
  QuietGdal quiet;
  const std::unique_ptr<void, DatasetCloser> dataset(
      GDALOpenEx(source.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, nullptr, nullptr, nullptr));
  if (!dataset) QuietGdal::failWith("cannot read points from " + source);
  OGRLayerH layer = chosenLayer(dataset.get(), fields.layer, source);
  const int label = fields.label.empty() ? -1 : requiredField(OGR_L_GetLayerDefn(layer), fields.label, source);
  PointReader reader(layer, coordinatesOf(layer, fields, source), fields.latitudeFirst,
                     separatedBySemicolons(dataset.get(), source), source, label, progress,
                     progress ? featureCountForProgress(dataset.get(), layer, source) : 0);
  VectorPointsRead read;
  read.coordinateSystem = wktOf(OGR_L_GetSpatialRef(layer));
  // A point read is accepted, or not, before the next is read; while one
  // is read it is already counted as accepted.
  Integer accepted = 0;
  const auto keepLabel = [&](Integer acceptedSoFar) {
    if (label >= 0 && acceptedSoFar > accepted) read.labels.push_back(reader.lastLabel());
    accepted = acceptedSoFar;
  };
  read.end = loadControlPoints(
      state, [&reader] { return reader.atEnd(); },
      [&] {
        // Must run before the read, which replaces the last label. If row 1 is accepted and row 2
        // is not, the counts passed in are 0, 1 and 1 for the first three reads: the second read
        // keeps row 1's label, the third keeps none.
        keepLabel(state.acceptedCount - 1);
        return reader.read();
      });
  // No further read follows the last point, so the final count settles whether its label is kept.
  keepLabel(state.acceptedCount);
  read.missing = reader.missing();
  // This reads all remaining features, so a geometry that is not a point throws even beyond the
  // limit.
  if (read.end == LoadEnd::kLimitReached) read.beyondCap = reader.countRest();
  return read;
}

LoadEnd loadVectorPoints(ProgramState& state, const std::string& source, const VectorPointFields& fields) {
  return readVectorPoints(state, source, fields).end;
}

std::string rasterFormatOf(const std::string& path) {
  struct stat status {};
  // Stops missing paths, directories and devices before GDAL is asked to identify them.
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  QuietGdal quiet;
  GDALDriverH vector = GDALIdentifyDriverEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr);
  if (vector != nullptr) return {};
  GDALDriverH raster = GDALIdentifyDriverEx(path.c_str(), GDAL_OF_RASTER, nullptr, nullptr);
  if (raster == nullptr || EQUAL(GDALGetDriverShortName(raster), "XYZ")) return {};
  return GDALGetDriverLongName(raster);
}

}  // namespace kartovan
