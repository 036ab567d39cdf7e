/*
 * Decides from the options and the path's extension alone, without opening the file, whether
 * points go through GDAL or the control point reader. A field option forces GDAL; otherwise the
 * extension is looked up among the vector formats.
 */
#include "tools/point_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "tools/tool_errors.h"

#ifdef KARTOVAN_WITH_GDAL
#include <gdal.h>

#include "gis/gdal_support.h"
#endif

namespace kartovan::tools {

namespace {

std::string extensionOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Drops the dot, so Survey.CSV comes out as csv and compares with the lower-case lists.
  if (!extension.empty()) extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension;
}

#ifdef KARTOVAN_WITH_GDAL
bool gdalReadsVectorsWithExtension(const std::string& extension) {
  registerGdalDrivers();
  for (int i = 0; i < GDALGetDriverCount(); ++i) {
    GDALDriverH driver = GDALGetDriver(i);
    const char* vector = GDALGetMetadataItem(driver, GDAL_DCAP_VECTOR, nullptr);
    const char* extensions = GDALGetMetadataItem(driver, GDAL_DMD_EXTENSIONS, nullptr);
    if (vector == nullptr || extensions == nullptr) continue;
    // The spaces around both strings make the search match whole words, so shp is not found inside
    // a longer extension, and the first and last entries match too.
    std::string list = std::string(" ") + extensions + " ";
    std::transform(list.begin(), list.end(), list.begin(), [](unsigned char c) { return std::tolower(c); });
    if (list.find(" " + extension + " ") != std::string::npos) return true;
  }
  return false;
}
#else
// A fixed list stands in for the drivers, so these files are still recognised and readPoints can
// say that GDAL is needed.
bool gdalReadsVectorsWithExtension(const std::string& extension) {
  for (const char* known : {"csv", "gpkg", "shp", "geojson", "json", "kml", "gml", "fgb", "sqlite"}) {
    if (extension == known) return true;
  }
  return false;
}
#endif

}  // namespace

PointSource pointSourceFor(const ParsedOptions& options, const std::string& path) {
  PointSource source;
  source.xField = options.value("--x-field").value_or("");
  source.yField = options.value("--y-field").value_or("");
  source.zField = options.value("--z-field").value_or("");
  if (source.xField.empty() != source.yField.empty()) throw UsageError("give both --x-field and --y-field, or neither");
  const std::string extension = extensionOf(path);
  // A field option settles it before the drivers are searched, even for a .txt file or a path
  // without an extension.
  source.throughGdal = !source.xField.empty() || !source.zField.empty() ||
                       (!extension.empty() && extension != "txt" && gdalReadsVectorsWithExtension(extension));
  return source;
}

}  // namespace kartovan::tools
