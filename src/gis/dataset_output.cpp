#include "gis/dataset_output.h"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <filesystem>

#include "gis/gdal_support.h"

namespace kartovan {

namespace {

// The destination without its extension.
std::string stemOf(const std::string& path) {
  return path.substr(0, path.size() - std::filesystem::path(path).extension().string().size());
}

// A hidden name of this process's own beside the destination, without the extension.
std::string temporaryStemBeside(const std::string& destination) {
  static std::atomic<int> serial{0};
  const std::filesystem::path path(destination);
  std::string name = ".";
  name += path.stem().string();
  name += ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  return (path.parent_path() / name).string();
}

// Every file of the dataset at `path`, as GDAL lists them.
std::vector<std::string> filesOfDataset(const std::string& path) {
  GDALDatasetH dataset =
      GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (dataset == nullptr) QuietGdal::failWith("cannot read back " + path);
  char** files = GDALGetFileList(dataset);
  std::vector<std::string> names;
  for (char** file = files; file != nullptr && *file != nullptr; ++file) names.emplace_back(*file);
  CSLDestroy(files);
  GDALClose(dataset);
  return names;
}

}  // namespace

DatasetOutput::DatasetOutput(GDALDriverH driver, std::string destination)
    : driver_(driver),
      destination_(std::move(destination)),
      temporaryStem_(temporaryStemBeside(destination_)),
      temporary_(temporaryStem_ + std::filesystem::path(destination_).extension().string()) {}

DatasetOutput::~DatasetOutput() {
  if (committed_) return;
  QuietGdal quiet;
  VSIStatBufL status;
  if (VSIStatL(temporary_.c_str(), &status) != 0) return;
  // A dataset left half written may not open for the driver's own deletion.
  if (GDALDeleteDataset(driver_, temporary_.c_str()) != CE_None) {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
  }
}

void DatasetOutput::commit() {
  QuietGdal quiet;
  // Every file of the dataset begins with the temporary stem in the same
  // folder (data.shp, data.dbf, data.tif.aux.xml): each takes the
  // destination's stem in its place.
  std::vector<std::string> names = filesOfDataset(temporary_);
  const std::string destinationStem = stemOf(destination_);
  // The main file last, so the destination appears once its companions are in place.
  std::stable_partition(names.begin(), names.end(), [&](const std::string& name) { return name != temporary_; });
  for (const std::string& name : names) {
    if (name.compare(0, temporaryStem_.size(), temporaryStem_) != 0) continue;
    const std::string target = destinationStem + name.substr(temporaryStem_.size());
    if (std::rename(name.c_str(), target.c_str()) != 0) {
      throw GisError("cannot rename " + name + " to " + target + ": " + std::strerror(errno));
    }
  }
  committed_ = true;
}

}  // namespace kartovan
