#include "gis/raster_contour_lines.h"

#include <cpl_string.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "gis/gdal_support.h"

namespace kartovan {

namespace {

std::string exact(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Douglas-Peucker: the vertices that keep the line within `tolerance` of itself.
void simplify(const std::vector<std::pair<double, double>>& points, std::size_t first, std::size_t last, double tolerance,
              std::vector<std::pair<double, double>>& kept) {
  const auto [ax, ay] = points[first];
  const auto [bx, by] = points[last];
  const double length = std::hypot(bx - ax, by - ay);
  double farthest = 0;
  std::size_t at = first;
  for (std::size_t i = first + 1; i < last; ++i) {
    const auto [x, y] = points[i];
    const double d = length > 0 ? std::fabs((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / length : std::hypot(x - ax, y - ay);
    if (d > farthest) {
      farthest = d;
      at = i;
    }
  }
  if (farthest > tolerance) {
    simplify(points, first, at, tolerance, kept);
    simplify(points, at, last, tolerance, kept);
  } else {
    kept.push_back(points[last]);
  }
}

struct Closed {
  void operator()(GDALDatasetH dataset) const {
    if (dataset != nullptr) GDALClose(dataset);
  }
};

}  // namespace

std::vector<RasterContourLine> rasterContourLines(const std::vector<float>& values, int width, int height,
                                                  const std::array<double, 6>& transform, float noData,
                                                  const std::vector<double>& levels) {
  std::vector<RasterContourLine> lines;
  if (levels.empty() || width < 2 || height < 2) return lines;
  registerGdalDrivers();
  QuietGdal quiet;
  // The MEM driver opens the caller's values in place.
  char name[256];
  std::snprintf(name, sizeof name, "MEM:::DATAPOINTER=%p,PIXELS=%d,LINES=%d,BANDS=1,DATATYPE=Float32",
                static_cast<const void*>(values.data()), width, height);
  const std::unique_ptr<void, Closed> raster(GDALOpen(name, GA_ReadOnly));
  if (!raster) QuietGdal::failWith("cannot hold the grid for its contours");
  std::array<double, 6> t = transform;
  GDALSetGeoTransform(raster.get(), t.data());
  GDALRasterBandH band = GDALGetRasterBand(raster.get(), 1);
  GDALSetRasterNoDataValue(band, noData);
  const double tolerance = 0.25 * std::min(std::fabs(transform[1]), std::fabs(transform[5]));
  // A few levels at a time, each batch's lines thinned to a quarter of a
  // cell before the next: the generator's own lines never all at once.
  constexpr std::size_t kBatch = 3;
  for (std::size_t from = 0; from < levels.size(); from += kBatch) {
    const std::unique_ptr<void, Closed> memory(GDALCreate(GDALGetDriverByName("Memory"), "", 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayerH layer = memory ? GDALDatasetCreateLayer(memory.get(), "lines", nullptr, wkbLineString, nullptr) : nullptr;
    if (layer == nullptr) QuietGdal::failWith("cannot hold the contours in memory");
    OGRFieldDefnH field = OGR_Fld_Create("level", OFTReal);
    OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
    std::string list;
    for (std::size_t k = from; k < levels.size() && k < from + kBatch; ++k) list += (list.empty() ? "" : ",") + exact(levels[k]);
    char** options = nullptr;
    options = CSLSetNameValue(options, "FIXED_LEVELS", list.c_str());
    options = CSLSetNameValue(options, "NODATA", exact(noData).c_str());
    options = CSLSetNameValue(options, "ELEV_FIELD", "0");
    const CPLErr made = GDALContourGenerateEx(band, layer, options, nullptr, nullptr);
    CSLDestroy(options);
    if (made != CE_None) QuietGdal::failWith("cannot draw the contours");
    OGR_L_ResetReading(layer);
    std::vector<std::pair<double, double>> points;
    for (OGRFeatureH f; (f = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(f)) {
      OGRGeometryH g = OGR_F_GetGeometryRef(f);
      if (g == nullptr || OGR_G_GetPointCount(g) < 2) continue;
      points.clear();
      for (int i = 0; i < OGR_G_GetPointCount(g); ++i) points.emplace_back(OGR_G_GetX(g, i), OGR_G_GetY(g, i));
      RasterContourLine& line = lines.emplace_back();
      line.level = OGR_F_GetFieldAsDouble(f, 0);
      line.points.push_back(points.front());
      simplify(points, 0, points.size() - 1, tolerance, line.points);
      line.points.shrink_to_fit();
    }
  }
  return lines;
}

}  // namespace kartovan
