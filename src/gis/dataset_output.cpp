#include "gis/dataset_output.h"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <filesystem>

#include "dialogue/run_control.h"
#include "gis/gdal_support.h"

namespace kartovan {

namespace {

// The destination without its extension.
std::string stemOf(const std::string& path) {
  return path.substr(0, path.size() - std::filesystem::path(path).extension().string().size());
}

// The file a link names, so that the rename replaces the file and keeps
// the link; the path itself for anything else.
std::string renameTargetOf(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

bool existsAndIsNotRegular(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// A hidden name of this process's own in `folder`, after the destination, without the extension.
std::string temporaryStemIn(const std::filesystem::path& folder, const std::string& destination) {
  static std::atomic<int> serial{0};
  std::string name = ".";
  name += std::filesystem::path(destination).stem().string();
  name += ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  return (folder / name).string();
}

std::filesystem::path temporaryFolderFor(const std::string& target, bool inPlace) {
  if (!inPlace) return std::filesystem::path(target).parent_path();
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : folder;
}

[[noreturn]] void failWriting(const std::string& destination, int osError) {
  throw GisError("cannot write " + destination + ": " + std::strerror(osError));
}

// Writes the bytes of `file` into `destination`, opened as it is: not
// truncated, replaced or removed.
void writeBytesInto(const std::string& destination, const std::string& file) {
  const int from = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) failWriting(destination, errno);
  int to;
  while ((to = ::open(destination.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR) {
  }
  if (to < 0) {
    const int osError = errno;
    ::close(from);
    failWriting(destination, osError);
  }
  int osError = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) osError = errno;
      break;
    }
    for (ssize_t done = 0; done < got && osError == 0;) {
      const ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (put >= 0) done += put;
      else if (errno != EINTR) osError = errno;
    }
    if (osError != 0) break;
  }
  ::close(from);
  if (::close(to) != 0 && osError == 0 && errno != EINTR) osError = errno;
  if (osError != 0) failWriting(destination, osError);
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
      target_(renameTargetOf(destination_)),
      inPlace_(existsAndIsNotRegular(target_)),
      temporaryStem_(temporaryStemIn(temporaryFolderFor(target_, inPlace_), destination_)),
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
  // A signal that came while GDAL worked still stops the run: the
  // destination stays as it was.
  throwIfInterrupted();
  QuietGdal quiet;
  // Every file of the dataset begins with the temporary stem in the same
  // folder (data.shp, data.dbf, data.tif.aux.xml): each takes the
  // destination's stem in its place.
  std::vector<std::string> names = filesOfDataset(temporary_);
  if (inPlace_) {
    // The destination takes one file; the temporary dataset goes with this object.
    if (names.size() != 1) {
      throw GisError(destination_ + " is not a regular file, and this format writes " +
                     std::to_string(names.size()) + " files");
    }
    writeBytesInto(destination_, temporary_);
    return;
  }
  const std::string destinationStem = stemOf(target_);
  // The main file last, so the destination appears once its companions are in place.
  std::stable_partition(names.begin(), names.end(), [&](const std::string& name) { return name != temporary_; });
  for (const std::string& name : names) {
    if (name.compare(0, temporaryStem_.size(), temporaryStem_) != 0) continue;
    const std::string target = name == temporary_ ? target_ : destinationStem + name.substr(temporaryStem_.size());
    if (std::rename(name.c_str(), target.c_str()) != 0) {
      throw GisError("cannot rename " + name + " to " + target + ": " + std::strerror(errno));
    }
  }
  committed_ = true;
}

}  // namespace kartovan
