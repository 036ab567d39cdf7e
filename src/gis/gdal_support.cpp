/*
 * Wraps GDAL's C interface so that its failures surface as GisError and its messages stay off the
 * console. A QuietGdal surrounds a stretch of GDAL calls and clears the last error on entry, so
 * what failWith or closeDataset finds afterwards arose within that stretch. Datasets are closed by
 * closeDataset, directly or through OwnedDataset, whose destructor drops the error that close()
 * would let out. outputDriver picks a driver by name or by the path's extension.
 */
#include "gis/gdal_support.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "dialogue/run_control.h"

namespace kartovan {

void registerGdalDrivers() {
  static std::once_flag once;
  std::call_once(once, [] { GDALAllRegister(); });
}

QuietGdal::QuietGdal() {
  registerGdalDrivers();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  // The last error is one per thread, not one per QuietGdal: a nested object wipes what an outer
  // one has yet to report, so failWith has to come before another QuietGdal is made.
  CPLErrorReset();
}

QuietGdal::~QuietGdal() { CPLPopErrorHandler(); }

void QuietGdal::failWith(const std::string& what) {
  // Warnings rank below CE_Failure and are left out, so `what` then stands alone. The message is
  // copied before the throw unwinds anything that could change GDAL's error state.
  const std::string detail = CPLGetLastErrorType() >= CE_Failure ? CPLGetLastErrorMsg() : "";
  throw GisError(detail.empty() ? what : what + ": " + detail);
}

std::vector<std::string> datasetFiles(const std::string& path) {
  QuietGdal quiet;
  GDALDatasetH dataset =
      GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (dataset == nullptr) return {};
  // The list belongs to the caller and may be null; the names are copied out before CSLDestroy
  // frees it.
  char** files = GDALGetFileList(dataset);
  std::vector<std::string> names;
  for (char** file = files; file != nullptr && *file != nullptr; ++file) names.emplace_back(*file);
  CSLDestroy(files);
  try {
    closeDataset(dataset, path);
  } catch (const GisError&) {
    // Opened only to list its files.
  }
  return names;
}

int CPL_STDCALL stopOnInterrupt(double, const char*, void*) { return pendingInterrupt() == 0 ? TRUE : FALSE; }

void closeDataset(GDALDatasetH dataset, const std::string& what) {
  if (dataset == nullptr) return;
  QuietGdal quiet;
  GDALClose(dataset);
  // A flush that fails shows in the error state. The QuietGdal above cleared that state just
  // before the close, so an older error is not blamed on it.
  if (CPLGetLastErrorType() >= CE_Failure) QuietGdal::failWith("cannot write " + what);
}

OwnedDataset::~OwnedDataset() {
  try {
    closeDataset(dataset_, "");
  } catch (const GisError&) {
    // The run fails for another reason, told already.
  }
}

void OwnedDataset::close(const std::string& what) {
  // The handle is given up first because closeDataset can throw after GDALClose has already freed
  // the dataset; the destructor then finds null and does not close it twice.
  GDALDatasetH dataset = dataset_;
  dataset_ = nullptr;
  closeDataset(dataset, what);
}

namespace {

std::string lowercase(std::string text) {
  // The parameter is unsigned because std::tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool hasCapability(GDALDriverH driver, const char* capability) {
  const char* value = GDALGetMetadataItem(driver, capability, nullptr);
  return value != nullptr && EQUAL(value, "YES");
}

// For a raster, CreateCopy alone is enough, which is what drivers such as PNG offer; a vector
// driver must have Create.
bool writes(GDALDriverH driver, DatasetKind kind) {
  if (kind == DatasetKind::kRaster) {
    return hasCapability(driver, GDAL_DCAP_RASTER) &&
           (hasCapability(driver, GDAL_DCAP_CREATE) || hasCapability(driver, GDAL_DCAP_CREATECOPY));
  }
  return hasCapability(driver, GDAL_DCAP_VECTOR) && hasCapability(driver, GDAL_DCAP_CREATE);
}

// `extension` must come in lower case and without its dot. The driver's list is split at spaces,
// so "tiff" matches the second word of "tif tiff".
bool claimsExtension(GDALDriverH driver, const std::string& extension) {
  for (const char* item : {GDAL_DMD_EXTENSIONS, GDAL_DMD_EXTENSION}) {
    const char* list = GDALGetMetadataItem(driver, item, nullptr);
    if (list == nullptr) continue;
    std::istringstream words(list);
    for (std::string word; words >> word;) {
      if (lowercase(word) == extension) return true;
    }
  }
  return false;
}

const char* kindName(DatasetKind kind) { return kind == DatasetKind::kRaster ? "raster" : "vector"; }

}  // namespace

GDALDriverH outputDriver(const std::string& path, const std::string& format, DatasetKind kind) {
  registerGdalDrivers();
  if (!format.empty()) {
    GDALDriverH driver = GDALGetDriverByName(format.c_str());
    if (driver == nullptr) throw GisError("no GDAL driver is named " + format);
    if (!writes(driver, kind)) throw GisError("the " + format + " driver does not write " + kindName(kind) + " data");
    return driver;
  }
  std::string extension = std::filesystem::path(path).extension().string();
  if (extension.empty()) throw GisError(path + " has no extension to choose a format by: give --format");
  // For "out/Map.TIF" the extension is ".TIF", which becomes "tif", the form claimsExtension
  // compares with.
  extension = lowercase(extension.substr(1));
  for (int i = 0; i < GDALGetDriverCount(); ++i) {
    GDALDriverH driver = GDALGetDriver(i);
    if (writes(driver, kind) && claimsExtension(driver, extension)) return driver;
  }
  throw GisError(std::string("no GDAL driver writes ") + kindName(kind) + " data to ." + extension +
                 " files: give --format");
}

}  // namespace kartovan
