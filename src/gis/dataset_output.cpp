#include "gis/dataset_output.h"

#include <cpl_string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <system_error>
#include <vector>

#include "dialogue/run_control.h"
#include "gis/checked_writes.h"
#include "gis/gdal_support.h"
#include "platform/posix_file_system.h"
#include "platform/temporary_names.h"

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

[[noreturn]] void failWriting(const std::string& destination, int osError) {
  throw GisError("cannot write " + destination + ": " + std::strerror(osError));
}

// A new hidden folder of this process's own: beside the target, so that a
// rename moves its files into place; in the system's temporary folder for
// a destination written in place.
// The folders a killed run of the same kind left there go first.
std::filesystem::path makeTemporaryFolder(const std::string& destination, const std::string& target, bool inPlace) {
  std::error_code error;
  std::filesystem::path folder = inPlace ? std::filesystem::temp_directory_path(error)
                                         : std::filesystem::path(target).parent_path();
  if (folder.empty() || error) folder = inPlace ? "/tmp" : ".";
  if (inPlace) removeLeftoverDatasetFolders(folder.string());
  std::string pattern = (folder / kDatasetFolderPattern).string();
  if (::mkdtemp(pattern.data()) == nullptr) failWriting(destination, errno);
  return pattern;
}

// Writes the bytes of `file` into `destination`, opened as it is: not
// truncated, replaced or removed.
void writeBytesInto(const std::string& destination, const std::string& file) {
  const int from = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) failWriting(destination, errno);
  // A FIFO nobody reads holds the open back: a signal ends the wait.
  int to;
  while ((to = ::open(destination.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR &&
         pendingInterrupt() == 0) {
  }
  if (to < 0) {
    const int osError = errno;
    ::close(from);
    throwIfInterrupted();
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
      else if (pendingInterrupt() != 0) osError = EINTR;
    }
    if (osError != 0) break;
  }
  ::close(from);
  if (::close(to) != 0 && osError == 0 && errno != EINTR) osError = errno;
  throwIfInterrupted();
  if (osError != 0) failWriting(destination, osError);
}

// A companion that only describes its dataset (coordinate system,
// statistics, encoding, spatial index, schema) and holds no data of its own.
bool onlyDescribes(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const std::string_view suffix : {".prj", ".aux.xml", ".cpg", ".qix", ".sbn", ".sbx", ".xsd"}) {
    if (lower.ends_with(suffix)) return true;
  }
  return false;
}

// Refuses a file of the output that is one of the inputs.
void refuseInputs(const std::string& file, const std::vector<std::string>& inputs) {
  PosixFileSystem files;
  for (const std::string& input : inputs) {
    if (files.sameFile(file, input)) {
      throw OutputOverInput("the output's file '" + file + "' is the input '" + input + "'");
    }
  }
}

// The files a driver writes beside a dataset's main file, by the main
// file's stem: its own extension replaced by these.
struct DriverCompanions {
  std::string_view driver;
  std::initializer_list<std::string_view> extensions;
};
const DriverCompanions kDriverCompanions[] = {
    {"ESRI Shapefile", {".shp", ".shx", ".dbf", ".prj", ".cpg", ".qix", ".sbn", ".sbx"}},
    {"ENVI", {".hdr"}},
    {"EHdr", {".hdr", ".prj", ".stx"}},
    {"GML", {".xsd"}},
    {"Idrisi", {".rdc", ".ref", ".smp"}},
    {"MapInfo File", {".tab", ".dat", ".map", ".id", ".ind"}},
};

// The files SQLite keeps beside a database while it is open, by the
// database's full name: a journal or write-ahead log left by the old
// dataset would be read, or played, into the new one by the next reader.
constexpr std::string_view kSqliteDrivers[] = {"GPKG", "SQLite"};
constexpr std::string_view kSqliteCompanions[] = {"-journal", "-wal", "-shm"};

// A file a driver records a dataset's own name in, where the temporary's
// path is to become the destination's (an ENVI header's description).
bool recordsDatasetName(const std::filesystem::path& file) { return file.extension() == ".hdr"; }

// Writes `text` over the file at `path`, checked.
void rewriteFile(const std::string& path, const std::string& text, const std::string& destination) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) failWriting(destination, errno);
  std::size_t done = 0;
  int osError = 0;
  while (done < text.size() && osError == 0) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put > 0) done += static_cast<std::size_t>(put);
    else if (put == 0 || errno != EINTR) osError = put == 0 ? EIO : errno;
  }
  if (osError == 0 && ::fsync(fd) != 0 && errno != EINVAL) osError = errno;
  if (::close(fd) != 0 && osError == 0 && errno != EINTR) osError = errno;
  if (osError != 0) failWriting(destination, osError);
}

// Puts `name` where the file at `path` records `written`.
void replaceRecordedName(const std::string& path, const std::string& written, const std::string& name,
                         const std::string& destination) {
  std::string text;
  {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) failWriting(destination, errno);
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        const int osError = errno;
        ::close(fd);
        failWriting(destination, osError);
      }
      text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
  }
  bool replaced = false;
  for (std::size_t at; (at = text.find(written)) != std::string::npos; replaced = true) {
    text.replace(at, written.size(), name);
  }
  if (replaced) rewriteFile(path, text, destination);
}

}  // namespace

DatasetOutput::DatasetOutput(std::string destination, std::vector<std::string> inputs)
    : destination_(std::move(destination)),
      inputs_(std::move(inputs)),
      target_(renameTargetOf(destination_)),
      inPlace_(existsAndIsNotRegular(target_)) {
  refuseInputs(destination_, inputs_);
  if (!inPlace_) {
    const std::filesystem::path folder = std::filesystem::path(target_).parent_path();
    removeLeftoverTemporaries(folder.empty() ? "." : folder.string(), std::filesystem::path(target_).filename().string());
  }
  folder_ = makeTemporaryFolder(destination_, target_, inPlace_);
  temporary_ = (folder_ / std::filesystem::path(destination_).filename()).string();
}

const std::string& DatasetOutput::pathFor(GDALDriverH driver) {
  // The companions the driver is known to write are refused before it
  // writes anything; commit() checks every file it did write.
  if (!inPlace_) {
    const std::string name = GDALGetDriverShortName(driver);
    const std::string stem = stemOf(target_);
    for (const DriverCompanions& companions : kDriverCompanions) {
      if (companions.driver != name) continue;
      for (const std::string_view extension : companions.extensions) refuseInputs(stem + std::string(extension), inputs_);
    }
    refuseInputs(target_ + ".aux.xml", inputs_);
    if (std::find(std::begin(kSqliteDrivers), std::end(kSqliteDrivers), name) != std::end(kSqliteDrivers)) {
      for (const std::string_view suffix : kSqliteCompanions) sqliteCompanions_.push_back(target_ + std::string(suffix));
      for (const std::string& companion : sqliteCompanions_) refuseInputs(companion, inputs_);
      // SQLite names its journal after the database: a name the journal's
      // cannot have fails deep inside GDAL with a page of SQL.
      const std::size_t longest = longestNameIn(folder_.string());
      const std::size_t journal = std::filesystem::path(temporary_).filename().string().size() + 8;
      if (journal > longest) {
        throw GisError("cannot write " + destination_ + ": a database's name may have at most " +
                       std::to_string(longest - 8) + " bytes here, for the journal SQLite writes beside it");
      }
    }
  }
  given_ = checkedWritePath(driver, temporary_);
  return given_;
}

DatasetOutput::~DatasetOutput() {
  // Whatever is left in the folder: the whole dataset of a failed run, nothing after a commit.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void DatasetOutput::commit() {
  // A signal that came while GDAL worked still stops the run: the
  // destination stays as it was.
  throwIfInterrupted();
  // Every file the driver wrote, whether GDAL lists it with the dataset or
  // not (a GML file's schema, a raster's .aux.xml).
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) files.push_back(entry.path());
  if (error) failWriting(destination_, error.value());
  for (const std::filesystem::path& file : files) {
    if (recordsDatasetName(file) && !given_.empty()) {
      replaceRecordedName(file.string(), given_, std::filesystem::path(destination_).filename().string(), destination_);
    }
  }
  if (inPlace_) {
    // The destination takes one file; the temporary folder goes with this object.
    if (files.size() != 1) {
      throw GisError(destination_ + " is not a regular file, and this format writes " + std::to_string(files.size()) +
                     " files");
    }
    // A driver given a name without its extension may write a folder of
    // one file (CSV's layer file): that file is the dataset.
    std::string written = temporary_;
    if (std::filesystem::is_directory(files.front(), error)) {
      std::vector<std::filesystem::path> inner;
      for (const auto& entry : std::filesystem::directory_iterator(files.front(), error)) inner.push_back(entry.path());
      if (error) failWriting(destination_, error.value());
      if (inner.size() != 1 || !std::filesystem::is_regular_file(inner.front(), error)) {
        throw GisError(destination_ + " is not a regular file, and this format writes a folder of " +
                       std::to_string(inner.size()) + " files");
      }
      written = inner.front().string();
    }
    writeBytesInto(destination_, written);
    return;
  }
  // The main file last, so the destination appears once its companions are
  // in place. A companion's name begins with the destination's stem, which
  // the target's stem replaces (link.shp naming data.shp gives data.dbf).
  std::stable_partition(files.begin(), files.end(), [&](const std::filesystem::path& file) { return file != temporary_; });
  const std::string destinationStem = stemOf(std::filesystem::path(destination_).filename().string());
  const std::string targetStem = stemOf(target_);
  // The old dataset's describing companions that the new one does not
  // write go, as GDAL deletes a dataset it writes over: an old .prj would
  // give the new data the old coordinate system.
  std::vector<std::string> stale;
  for (const std::string& old : datasetFiles(target_)) {
    const std::filesystem::path path(old);
    if (old != target_ && path.parent_path() == std::filesystem::path(target_).parent_path() &&
        path.filename().string().starts_with(std::filesystem::path(targetStem).filename().string() + ".") &&
        onlyDescribes(old)) {
      stale.push_back(old);
    }
  }
  std::vector<std::string> targets;
  for (const std::filesystem::path& file : files) {
    const std::string name = file.filename().string();
    if (file == temporary_) {
      targets.push_back(target_);
    } else if (name.compare(0, destinationStem.size(), destinationStem) == 0) {
      targets.push_back(targetStem + name.substr(destinationStem.size()));
    } else {
      targets.push_back((std::filesystem::path(target_).parent_path() / name).string());
    }
  }
  // Nothing is moved or removed before every file is known to be no input.
  for (const std::string& target : targets) refuseInputs(target, inputs_);
  // The old database's journal and log go with it.
  for (const std::string& companion : sqliteCompanions_) {
    struct stat status {};
    if (::lstat(companion.c_str(), &status) == 0) stale.push_back(companion);
  }
  for (const std::string& old : stale) refuseInputs(old, inputs_);
  std::vector<std::string> written;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::filesystem::path& file = files[k];
    const std::string& target = targets[k];
    if (file == temporary_) {
      for (const std::string& old : stale) {
        if (std::find(written.begin(), written.end(), old) == written.end()) std::remove(old.c_str());
      }
    }
    if (std::rename(file.c_str(), target.c_str()) != 0) failWriting(target, errno);
    written.push_back(target);
  }
}

}  // namespace kartovan
