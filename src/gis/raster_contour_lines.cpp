#include "gis/raster_contour_lines.h"

#include <cpl_string.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>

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
  const std::unique_ptr<void, Closed> memory(GDALCreate(GDALGetDriverByName("Memory"), "", 0, 0, 0, GDT_Unknown, nullptr));
  OGRLayerH layer = memory ? GDALDatasetCreateLayer(memory.get(), "lines", nullptr, wkbLineString, nullptr) : nullptr;
  if (layer == nullptr) QuietGdal::failWith("cannot hold the contours in memory");
  OGRFieldDefnH field = OGR_Fld_Create("level", OFTReal);
  OGR_L_CreateField(layer, field, TRUE);
  OGR_Fld_Destroy(field);
  std::string list;
  for (const double level : levels) list += (list.empty() ? "" : ",") + exact(level);
  char** options = nullptr;
  options = CSLSetNameValue(options, "FIXED_LEVELS", list.c_str());
  options = CSLSetNameValue(options, "NODATA", exact(noData).c_str());
  options = CSLSetNameValue(options, "ELEV_FIELD", "0");
  const CPLErr made = GDALContourGenerateEx(band, layer, options, nullptr, nullptr);
  CSLDestroy(options);
  if (made != CE_None) QuietGdal::failWith("cannot draw the contours");
  OGR_L_ResetReading(layer);
  for (OGRFeatureH f; (f = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(f)) {
    OGRGeometryH g = OGR_F_GetGeometryRef(f);
    if (g == nullptr || OGR_G_GetPointCount(g) < 2) continue;
    RasterContourLine& line = lines.emplace_back();
    line.level = OGR_F_GetFieldAsDouble(f, 0);
    for (int i = 0; i < OGR_G_GetPointCount(g); ++i) line.points.emplace_back(OGR_G_GetX(g, i), OGR_G_GetY(g, i));
  }
  return lines;
}

}  // namespace kartovan
