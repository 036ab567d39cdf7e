/*
 * Turns node values into thinned contour lines by one of two routes. Evenly spaced levels go to a
 * streaming generator, which is fed row by row and hands each line to Thinned::add; other levels
 * go through an in-memory raster and a short-lived vector layer, a batch at a time. On both routes
 * the first vertex of a line is stored before simplify appends the rest to the same vector. A
 * recorded signal ends either route with an exception, and the lines gathered so far are lost with
 * it.
 */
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

#include "dialogue/run_control.h"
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
  // Appends the vertices after `first` up to and including `last`; the caller has stored the first
  // one. With a tolerance of 2.5, the middle of (0,0), (5,3), (10,0) lies 3 from the chord and is
  // kept, while (5,2) would be dropped.
  const auto [ax, ay] = points[first];
  const auto [bx, by] = points[last];
  const double length = std::hypot(bx - ax, by - ay);
  double farthest = 0;
  std::size_t at = first;
  for (std::size_t i = first + 1; i < last; ++i) {
    const auto [x, y] = points[i];
    // On a closed line the ends coincide and there is no chord to measure from, so the distance to
    // that shared point serves instead, and the ring is split at its farthest vertex.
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

// Levels a fixed step apart: the step, or 0.
double commonStep(const std::vector<double>& levels) {
  if (levels.size() < 2) return 0;
  // 10, 20, 30 give 20 / 2 = 10. For 10, 20, 40 the mean step is 15, the first gap misses it by 5,
  // and the answer is 0. The negated test below also turns away equal, descending and NaN levels.
  const double step = (levels.back() - levels.front()) / static_cast<double>(levels.size() - 1);
  if (!(step > 0)) return 0;
  for (std::size_t k = 1; k < levels.size(); ++k) {
    if (std::fabs(levels[k] - levels[k - 1] - step) > step * 1e-6) return 0;
  }
  return step;
}

// Receives finished lines from the generator and appends their thinned form to the caller's
// `lines`. `points` is a scratch buffer, reused from line to line to save allocations.
struct Thinned {
  std::vector<RasterContourLine>& lines;
  std::array<double, 6> transform;
  double tolerance;
  double lowest, highest;  // the levels asked for, with room for rounding
  std::vector<std::pair<double, double>> points;

  void add(double level, int count, const double* x, const double* y) {
    // After a signal the open lines that the generator still hands over are dropped.
    if (count < 2 || level < lowest || level > highest || pendingInterrupt() != 0) return;
    points.clear();
    for (int i = 0; i < count; ++i) {
      points.emplace_back(transform[0] + transform[1] * x[i] + transform[2] * y[i],
                          transform[3] + transform[4] * x[i] + transform[5] * y[i]);
    }
    RasterContourLine& line = lines.emplace_back();
    line.level = level;
    line.points.push_back(points.front());
    simplify(points, 0, points.size() - 1, tolerance, line.points);
    line.points.shrink_to_fit();
  }
};

// Levels a fixed step apart in one pass over the rows, each line thinned
// as the generator finishes it: only the open lines are ever held.
void streamLines(const std::vector<float>& values, int width, int height, float noData, double base, double step,
                 Thinned& thinned) {
  const GDALContourWriter writer = [](double level, int count, double* x, double* y, void* data) {
    static_cast<Thinned*>(data)->add(level, count, x, y);
    return CE_None;
  };
  // The generator draws at every whole multiple of the step from the base that the data reaches,
  // not just at the levels asked for; Thinned::add drops the others.
  GDALContourGeneratorH generator = GDAL_CG_Create(width, height, TRUE, noData, step, base, writer, &thinned);
  if (generator == nullptr) QuietGdal::failWith("cannot draw the contours");
  std::vector<double> row(static_cast<std::size_t>(width));
  CPLErr fed = CE_None;
  // A row of a noisy grid can take the generator many milliseconds: a
  // signal is looked for at each one.
  for (int r = 0; r < height && fed == CE_None && pendingInterrupt() == 0; ++r) {
    const float* source = values.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
    std::copy(source, source + width, row.begin());
    fed = GDAL_CG_FeedLine(generator, row.data());
  }
  // Destroying can still hand over open lines, so `thinned` must be alive here. It comes before
  // both throws, which would otherwise leak the generator.
  GDAL_CG_Destroy(generator);
  throwIfInterrupted();
  if (fed != CE_None) QuietGdal::failWith("cannot draw the contours");
}

struct Closed {
  void operator()(GDALDatasetH dataset) const {
    try {
      closeDataset(dataset, "");
    } catch (const GisError&) {
      // A dataset in memory holds nothing to lose.
    }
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
  const double tolerance = 0.25 * std::min(std::fabs(transform[1]), std::fabs(transform[5]));
  if (const double step = commonStep(levels); step > 0) {
    // For levels 10, 20, 30 the window is 9.99 to 30.01: a level off by a rounding passes, while 0
    // and 40 do not.
    Thinned thinned{lines, transform, tolerance, levels.front() - step * 1e-3, levels.back() + step * 1e-3, {}};
    streamLines(values, width, height, noData, levels.front(), step, thinned);
    return lines;
  }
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
  // Levels at no fixed step: a few at a time, each batch's lines thinned
  // before the next, so the generator's lines are never all held at once.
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
    // Field 0 is the `level` field created above, the layer's first; the lines' levels are read
    // back from the same index.
    options = CSLSetNameValue(options, "ELEV_FIELD", "0");
    const CPLErr made = GDALContourGenerateEx(band, layer, options, stopOnInterrupt, nullptr);
    CSLDestroy(options);
    // A stop asked for by stopOnInterrupt also makes the call fail, so the signal is checked first
    // and is not reported as a GDAL error.
    throwIfInterrupted();
    if (made != CE_None) QuietGdal::failWith("cannot draw the contours");
    OGR_L_ResetReading(layer);
    std::vector<std::pair<double, double>> points;
    // Destroying in the loop's own step frees the feature on `continue` too. The geometry belongs
    // to the feature, and its points are already in map units, since GDAL applied the raster's
    // transform.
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
