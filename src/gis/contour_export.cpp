#include "gis/contour_export.h"

#include <gdal_alg.h>
#include <cpl_string.h>
#include <geos_c.h>
#include <ogr_api.h>
#include <ogr_geometry.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "dialogue/run_control.h"
#include "gis/checked_writes.h"
#include "gis/layer_system.h"
#include "gis/dataset_output.h"
#include "gis/gdal_support.h"
#include "gis/grid_coordinate_system.h"
#include "gis/node_raster.h"

namespace kartovan {

std::vector<double> mapContourLevels(const NodeGrid& grid) {
  const ContourLevels levels = contourLevelsOf(grid);
  std::vector<double> result;
  for (Integer k = 0; k < kContourClassCount; ++k) result.push_back(contourLevel(levels, k));
  return result;
}

namespace {

// The bands of the map's classes run up to the upper bound of the last key line.
std::vector<double> mapBandLevels(const NodeGrid& grid) {
  std::vector<double> result = mapContourLevels(grid);
  result.push_back(contourLevelsOf(grid).highest);
  return result;
}

struct ValueRange {
  double smallest = 0, largest = 0;
  bool any = false;
};

ValueRange definedValues(const NodeGrid& grid) {
  ValueRange range;
  for (const float value : grid.values) {
    if (value == kNoDataValue) continue;
    range.smallest = range.any ? std::min<double>(range.smallest, value) : value;
    range.largest = range.any ? std::max<double>(range.largest, value) : value;
    range.any = true;
  }
  return range;
}

constexpr double kMostLevels = 100000;

// Every multiple of the interval from the one at or below the smallest
// defined value to the one at or above the largest.
std::vector<double> intervalLevels(const NodeGrid& grid, double interval) {
  if (!(interval > 0) || !std::isfinite(interval)) throw GisError("the contour interval must be above 0");
  const ValueRange range = definedValues(grid);
  std::vector<double> levels;
  if (!range.any) return levels;
  const double first = std::floor(range.smallest / interval), last = std::ceil(range.largest / interval);
  if (last - first > kMostLevels) throw GisError("the contour interval gives more than 100000 levels");
  for (double k = first; k <= last; ++k) levels.push_back(k * interval);
  return levels;
}

// Whether the map's levels cannot be found: every node has one value.
bool hasOneValue(const NodeGrid& grid) { return grid.zMaximum == grid.zMinimum; }

// The levels of a request, in rising order; none for the map's levels of
// a grid whose nodes all have one value.
std::vector<double> levelsOf(const NodeGrid& grid, const ContourExport& request) {
  if (!request.interval && request.levels.empty() && hasOneValue(grid)) return {};
  std::vector<double> levels = request.interval       ? intervalLevels(grid, *request.interval)
                               : !request.levels.empty() ? request.levels
                               : request.bands           ? mapBandLevels(grid)
                                                         : mapContourLevels(grid);
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

// The generator marks the open ends of the bands below the lowest and above
// the highest level it used with placeholders of its own, not with values.
// A band's bounds are the neighbouring levels it lies between, and beyond
// the outermost levels the grid's smallest or largest defined value.
void boundBand(double& low, double& high, const std::vector<double>& levels, const ValueRange& values) {
  const auto find = [&](double level) {
    const auto at = std::lower_bound(levels.begin(), levels.end(), level);
    return at != levels.end() && *at == level ? at - levels.begin() : -1;
  };
  if (const auto k = find(high); k >= 0) {
    low = k > 0 ? levels[static_cast<std::size_t>(k - 1)] : values.smallest;
  } else if (const auto j = find(low); j >= 0) {
    high = static_cast<std::size_t>(j + 1) < levels.size() ? levels[static_cast<std::size_t>(j + 1)] : values.largest;
  }
}

std::string exactText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Adds a real field; its index, or -1 when the format keeps no such field.
int addRealField(OGRLayerH layer, const char* name) {
  OGRFieldDefnH field = OGR_Fld_Create(name, OFTReal);
  const OGRErr made = OGR_L_CreateField(layer, field, TRUE);
  OGR_Fld_Destroy(field);
  if (made != OGRERR_NONE) return -1;
  return OGR_FD_GetFieldIndex(OGR_L_GetLayerDefn(layer), name);
}

class GeneratorOptions {
 public:
  GeneratorOptions() = default;
  GeneratorOptions(const GeneratorOptions&) = delete;
  GeneratorOptions& operator=(const GeneratorOptions&) = delete;
  ~GeneratorOptions() { CSLDestroy(list_); }

  void add(const std::string& name, const std::string& value) {
    list_ = CSLSetNameValue(list_, name.c_str(), value.c_str());
  }
  void addField(const char* option, int index) {
    if (index >= 0) add(option, std::to_string(index));
  }
  char** list() const { return list_; }

 private:
  char** list_ = nullptr;
};

struct GeometryDestroyer {
  void operator()(void* geometry) const { OGR_G_DestroyGeometry(static_cast<OGRGeometryH>(geometry)); }
};
using Geometry = std::unique_ptr<void, GeometryDestroyer>;

const char* const kLevelFields[] = {"level", "level_min", "level_max"};

// GDAL's generator treats each node as a cell and carries lines and bands
// on to the cells' outer edge, half an increment beyond the outer nodes,
// where nothing is known. They are cut back to the rectangle of the nodes:
// X-minimum to X-maximum, Y-minimum to Y-maximum.
class NodeRectangle {
 public:
  explicit NodeRectangle(const NodeGrid& grid) {
    const std::array<double, 6> t = cellCentreGeoTransform(grid);
    left_ = t[0] + t[1] / 2;
    right_ = t[0] + t[1] * (grid.columns - 0.5);
    top_ = t[3] + t[5] / 2;
    bottom_ = t[3] + t[5] * (grid.rows - 0.5);
    // Coordinates of the outer nodes come out of the transform within a
    // rounding of these values.
    slackX_ = 1e-9 * std::fabs(t[1]);
    slackY_ = 1e-9 * std::fabs(t[5]);
    OGRLinearRing* ring = new OGRLinearRing;
    ring->addPoint(left_, top_);
    ring->addPoint(right_, top_);
    ring->addPoint(right_, bottom_);
    ring->addPoint(left_, bottom_);
    ring->addPoint(left_, top_);
    OGRPolygon rectangle;
    rectangle.addRingDirectly(ring);
    context_ = OGRGeometry::createGEOSContext();
    rectangle_ = rectangle.exportToGEOS(context_);
    if (rectangle_ == nullptr) {
      OGRGeometry::freeGEOSContext(context_);
      QuietGdal::failWith("cannot cut the bands to the grid");
    }
  }

  // A line keeps its vertices within the rectangle: those beyond it are the
  // ends the generator added, straight out from the outer nodes.
  Geometry cutLine(OGRGeometryH line) const {
    Geometry cut(OGR_G_CreateGeometry(wkbLineString));
    for (int i = 0; i < OGR_G_GetPointCount(line); ++i) {
      const double x = OGR_G_GetX(line, i), y = OGR_G_GetY(line, i);
      if (inside(x, y)) OGR_G_AddPoint_2D(static_cast<OGRGeometryH>(cut.get()), x, y);
    }
    return cut;
  }

  NodeRectangle(const NodeRectangle&) = delete;
  NodeRectangle& operator=(const NodeRectangle&) = delete;
  ~NodeRectangle() {
    if (rectangle_ != nullptr) GEOSGeom_destroy_r(context_, rectangle_);
    OGRGeometry::freeGEOSContext(context_);
  }

  // Each band goes to GEOS once: its validity is checked and it is cut on
  // the same converted geometry, against a rectangle converted once.
  Geometry cutPolygons(OGRGeometryH polygons) const {
    GEOSGeom band = OGRGeometry::FromHandle(polygons)->exportToGEOS(context_);
    if (band == nullptr) QuietGdal::failWith("cannot cut the bands to the grid");
    // Around undefined nodes the generator can close a ring that touches
    // or crosses itself; such a band is mended before it is cut.
    if (GEOSisValid_r(context_, band) != 1) {
      GEOSGeom_destroy_r(context_, band);
      const Geometry mended(OGR_G_MakeValid(polygons));
      if (!mended) QuietGdal::failWith("cannot mend a band around undefined nodes");
      band = OGRGeometry::FromHandle(static_cast<OGRGeometryH>(mended.get()))->exportToGEOS(context_);
      if (band == nullptr) QuietGdal::failWith("cannot cut the bands to the grid");
    }
    GEOSGeom product = GEOSIntersection_r(context_, band, rectangle_);
    GEOSGeom_destroy_r(context_, band);
    if (product == nullptr) QuietGdal::failWith("cannot cut the bands to the grid");
    OGRGeometry* cut = OGRGeometryFactory::createFromGEOS(context_, product);
    GEOSGeom_destroy_r(context_, product);
    if (cut == nullptr) QuietGdal::failWith("cannot cut the bands to the grid");
    return polygonalParts(Geometry(OGRGeometry::ToHandle(cut)));
  }

 private:
  // The polygons of a geometry as one multipolygon: mending and cutting can
  // leave lines or points where a band only touches itself or the edge. A
  // cut that is already polygons alone is taken as it is, without a copy.
  static Geometry polygonalParts(Geometry geometry) {
    OGRGeometryH whole = static_cast<OGRGeometryH>(geometry.get());
    const OGRwkbGeometryType wholeType = wkbFlatten(OGR_G_GetGeometryType(whole));
    if (wholeType == wkbPolygon && !OGR_G_IsEmpty(whole)) {
      return Geometry(OGR_G_ForceToMultiPolygon(static_cast<OGRGeometryH>(geometry.release())));
    }
    if (wholeType == wkbMultiPolygon) {
      bool anyEmpty = false;
      for (int i = 0; i < OGR_G_GetGeometryCount(whole); ++i) anyEmpty = anyEmpty || OGR_G_IsEmpty(OGR_G_GetGeometryRef(whole, i));
      if (!anyEmpty) return geometry;
    }
    Geometry parts(OGR_G_CreateGeometry(wkbMultiPolygon));
    const auto gather = [&](auto& self, OGRGeometryH g) -> void {
      const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(g));
      if (type == wkbPolygon) {
        if (!OGR_G_IsEmpty(g)) OGR_G_AddGeometry(static_cast<OGRGeometryH>(parts.get()), g);
      } else if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
        for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) self(self, OGR_G_GetGeometryRef(g, i));
      }
    };
    gather(gather, whole);
    return parts;
  }

  bool inside(double x, double y) const {
    return x >= std::min(left_, right_) - slackX_ && x <= std::max(left_, right_) + slackX_ &&
           y >= std::min(top_, bottom_) - slackY_ && y <= std::max(top_, bottom_) + slackY_;
  }

  double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, slackX_ = 0, slackY_ = 0;
  GEOSContextHandle_t context_ = nullptr;
  GEOSGeom rectangle_ = nullptr;
};

// GDAL's generator keeps its lines as linked lists of points and walks
// them again and again to nest the rings of a band. Small chunks that the
// reading of the grid-save file freed sit in glibc's fast bins, and the
// generator's nodes land scattered among them; with the fast bins merged
// and turned off the nodes come out of coalesced free space, side by side,
// and the generator runs in about two thirds of the time on a large grid.
void keepGeneratorNodesTogether() {
#if defined(__GLIBC__)
  mallopt(M_MXFAST, 0);
#endif
}

// Runs the generator into a layer in memory.
OwnedDataset generate(const NodeGrid& grid, const ContourExport& request, const std::vector<double>& levels) {
  OwnedDataset memory(GDALCreate(GDALGetDriverByName("Memory"), "", 0, 0, 0, GDT_Unknown, nullptr));
  OGRLayerH layer =
      memory ? GDALDatasetCreateLayer(memory.get(), "generated", nullptr, request.bands ? wkbMultiPolygon : wkbLineString,
                                      nullptr)
             : nullptr;
  if (layer == nullptr) QuietGdal::failWith("cannot hold the contours in memory");
  GeneratorOptions options;
  if (request.bands) {
    options.add("POLYGONIZE", "YES");
    options.addField("ELEV_FIELD_MIN", addRealField(layer, "level_min"));
    options.addField("ELEV_FIELD_MAX", addRealField(layer, "level_max"));
  } else {
    options.addField("ELEV_FIELD", addRealField(layer, "level"));
  }
  if (levels.empty()) return memory;  // a grid without a defined node
  std::string list;
  for (const double level : levels) {
    if (!list.empty()) list += ',';
    list += exactText(level);
  }
  options.add("FIXED_LEVELS", list);
  options.add("NODATA", exactText(kNoDataValue));
  const NodeRaster raster(grid, std::nullopt);
  keepGeneratorNodesTogether();
  const CPLErr drawn = GDALContourGenerateEx(raster.band(), layer, options.list(), stopOnInterrupt, nullptr);
  throwIfInterrupted();
  if (drawn != CE_None) QuietGdal::failWith("cannot draw the contours");
  return memory;
}

// Copies the generated features, cut to the nodes' rectangle, into the
// destination. A format without fields gets each line's level as its Z.
void copyInto(GDALDatasetH vectors, OGRLayerH generated, const NodeGrid& grid, const ContourExport& request,
              const std::vector<double>& levels, const std::optional<OGRSpatialReference>& system) {
  LayerSystem target;
  chooseLayerSystem(vectors, system, target);
  OGRLayerH layer = GDALDatasetCreateLayer(vectors, request.bands ? "bands" : "contours", target.handle(),
                                           request.bands ? wkbMultiPolygon : wkbLineString, target.options.list());
  if (layer == nullptr) QuietGdal::failWith("cannot make a layer in " + request.output.destination);
  OGRFeatureDefnH from = OGR_L_GetLayerDefn(generated);
  std::vector<std::pair<int, int>> fields;  // generated index, destination index
  for (const char* name : kLevelFields) {
    const int source = OGR_FD_GetFieldIndex(from, name);
    if (source < 0) continue;
    const int target = addRealField(layer, name);
    if (target >= 0) fields.emplace_back(source, target);
  }
  const bool levelAsZ = !request.bands && fields.empty();
  const NodeRectangle rectangle(grid);
  const ValueRange values = definedValues(grid);
  const int low = OGR_FD_GetFieldIndex(from, "level_min"), high = OGR_FD_GetFieldIndex(from, "level_max");

  // A format without transactions (or with only emulated ones, such as
  // OpenFileGDB's) takes the features one by one.
  const bool inTransaction = GDALDatasetStartTransaction(vectors, FALSE) == OGRERR_NONE;
  if (!inTransaction) CPLErrorReset();
  OGR_L_ResetReading(generated);
  for (OGRFeatureH f; (f = OGR_L_GetNextFeature(generated)) != nullptr; OGR_F_Destroy(f)) {
    if (pendingInterrupt() != 0) {
      OGR_F_Destroy(f);
      throwIfInterrupted();
    }
    OGRGeometryH shape = OGR_F_GetGeometryRef(f);
    if (shape == nullptr) continue;
    Geometry cut = request.bands ? rectangle.cutPolygons(shape) : rectangle.cutLine(shape);
    OGRGeometryH g = static_cast<OGRGeometryH>(cut.get());
    if (OGR_G_IsEmpty(g) || (!request.bands && OGR_G_GetPointCount(g) < 2)) continue;
    if (levelAsZ) {
      const double level = OGR_F_GetFieldAsDouble(f, OGR_FD_GetFieldIndex(from, "level"));
      for (int i = 0; i < OGR_G_GetPointCount(g); ++i) OGR_G_SetPoint(g, i, OGR_G_GetX(g, i), OGR_G_GetY(g, i), level);
    }
    if (request.bands && low >= 0 && high >= 0) {
      double lowLevel = OGR_F_GetFieldAsDouble(f, low), highLevel = OGR_F_GetFieldAsDouble(f, high);
      boundBand(lowLevel, highLevel, levels, values);
      OGR_F_SetFieldDouble(f, low, lowLevel);
      OGR_F_SetFieldDouble(f, high, highLevel);
    }
    OGRFeatureH out = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    for (const auto& [source, target] : fields) OGR_F_SetFieldDouble(out, target, OGR_F_GetFieldAsDouble(f, source));
    OGR_F_SetGeometryDirectly(out, static_cast<OGRGeometryH>(cut.release()));
    const OGRErr made = OGR_L_CreateFeature(layer, out);
    OGR_F_Destroy(out);
    if (made != OGRERR_NONE) {
      OGR_F_Destroy(f);
      QuietGdal::failWith("cannot write a feature to " + request.output.destination);
    }
  }
  if (inTransaction && GDALDatasetCommitTransaction(vectors) != OGRERR_NONE) {
    QuietGdal::failWith("cannot write " + request.output.destination);
  }
}

}  // namespace

bool exportContours(const NodeGrid& grid, const ContourExport& request) {
  GDALDriverH driver = outputDriver(request.output.destination, request.output.format, DatasetKind::kVector);
  const std::optional<OGRSpatialReference> system = gridCoordinateSystem(grid.saved.header, request.output.coordinateSystem);
  DatasetOutput output(request.output.destination, request.output.inputs);
  {
    const CheckedWrites writes;
    QuietGdal quiet;
    const std::vector<double> levels = levelsOf(grid, request);
    const OwnedDataset generated = generate(grid, request, levels);
    OwnedDataset vectors(GDALCreate(driver, output.pathFor(driver).c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!vectors) QuietGdal::failWith("cannot write " + request.output.destination);
    copyInto(vectors.get(), GDALDatasetGetLayer(generated.get(), 0), grid, request, levels, system);
    vectors.close(request.output.destination);
    writes.throwIfFailed(request.output.destination);
  }
  output.commit();
  return !request.interval && request.levels.empty() && hasOneValue(grid);
}

}  // namespace kartovan
