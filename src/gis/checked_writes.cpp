/*
 * Registers a GDAL file system whose callbacks do plain POSIX I/O on the absolute path behind the
 * prefix. When a write, a truncation or the flush at close fails, holdFile records the error and
 * gives the path a buffer in memory; later reads, writes, truncations and size queries through
 * heldBytes then use that buffer instead of the disk. The error text and the buffers are shared by
 * the whole process, and a CheckedWrites object clears them when it is made. It therefore has to
 * exist before the driver opens its output, and be asked only after the dataset is closed, because
 * closing can still record a failure.
 */
#include "gis/checked_writes.h"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "dialogue/run_control.h"
#include "gis/gdal_support.h"

namespace kartovan {

namespace {

// Without a slash at its end, so that the names the callbacks get, and the
// names GDAL gives the system itself for unlink and rename, are the
// absolute paths.
constexpr const char* kPrefix = "/vsichecked";

// Not recursive: heldBytes, holdFile and failure() each take it themselves, so none of them may be
// called while it is held.
std::mutex failureLock;
std::string firstFailure;  // guarded by failureLock
// The files whose write failed, from then on held in memory whole: the
// driver reads back what it believes it wrote (a DXF body, a journal)
// and goes on to its close. Guarded by failureLock.
std::map<std::string, std::shared_ptr<std::string>> heldFiles;

// The callbacks get the name after the prefix: the absolute path.
std::string realPath(const char* name) { return name; }

// The state of one open handle, owned by GDAL between openFile and close. The offset is kept here,
// not in the descriptor, because transfers use pread and pwrite; holdFile can thus read the file
// without moving it. Handles of one path share the same held bytes.
struct CheckedFile {
  int fd = -1;
  std::string path;
  vsi_l_offset position = 0;
  bool atEnd = false;
  bool writable = false;
  std::shared_ptr<std::string> held;  // set once a write of the file failed
};

CheckedFile& fileOf(void* handle) { return *static_cast<CheckedFile*>(handle); }

// The held bytes of the file, when a write of it (by any handle) failed.
std::string* heldBytes(CheckedFile& file) {
  // The map is searched until a buffer is found, since another handle of the same path may fail at
  // any time. Once found, the shared pointer spares the lock and keeps the bytes alive even after
  // the map is cleared.
  if (!file.held) {
    const std::lock_guard<std::mutex> hold(failureLock);
    const auto found = heldFiles.find(file.path);
    if (found != heldFiles.end()) file.held = found->second;
  }
  return file.held.get();
}

// Records the failure and holds the file's bytes from now on.
std::string& holdFile(CheckedFile& file, int osError) {
  auto bytes = std::make_shared<std::string>();
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(file.fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes->append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  const std::lock_guard<std::mutex> hold(failureLock);
  // Only the first error is kept; later ones do not replace it.
  if (firstFailure.empty()) {
    firstFailure = std::filesystem::path(file.path).filename().string() + ": " + std::strerror(osError);
  }
  heldFiles[file.path] = bytes;
  file.held = bytes;
  return *bytes;
}

// Turns an fopen-style mode into open flags: "rb+" gives O_RDWR, "wb" gives O_WRONLY with O_CREAT
// and O_TRUNC. A first letter other than r or w is taken as append.
int openFlags(const char* access) {
  const std::string mode = access;
  const bool plus = mode.find('+') != std::string::npos;
  if (mode[0] == 'r') return plus ? O_RDWR : O_RDONLY;
  if (mode[0] == 'w') return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
  return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
}

vsi_l_offset sizeOf(CheckedFile& file) {
  if (const std::string* held = heldBytes(file)) return held->size();
  struct stat status {};
  return ::fstat(file.fd, &status) == 0 ? static_cast<vsi_l_offset>(status.st_size) : 0;
}

void* openFile(void*, const char* name, const char* access) {
  auto file = std::make_unique<CheckedFile>();
  file->path = realPath(name);
  const int flags = openFlags(access);
  file->fd = ::open(file->path.c_str(), flags | O_CLOEXEC, 0666);
  if (file->fd < 0) {
    // A missing file is what drivers probe for; only a file to write counts.
    if ((flags & O_CREAT) != 0) {
      const std::lock_guard<std::mutex> hold(failureLock);
      if (firstFailure.empty()) firstFailure = file->path + ": " + std::strerror(errno);
    }
    return nullptr;
  }
  file->writable = (flags & (O_WRONLY | O_RDWR)) != 0;
  // A reopened path whose write failed earlier stays in memory: truncation empties the buffer but
  // keeps it, so the new handle does not return to the disk.
  if (std::string* held = heldBytes(*file); held != nullptr && (flags & O_TRUNC) != 0) held->clear();
  if ((flags & O_APPEND) != 0) file->position = sizeOf(*file);
  return file.release();
}

vsi_l_offset tell(void* handle) { return fileOf(handle).position; }

// The offset is unsigned, so a step back arrives as a huge number and the sum wraps to the right
// place: 100 plus (2^64 - 10) gives 90. The end-of-file mark is cleared, as fseek does.
int seek(void* handle, vsi_l_offset offset, int whence) {
  CheckedFile& file = fileOf(handle);
  file.atEnd = false;
  if (whence == SEEK_SET) file.position = offset;
  else if (whence == SEEK_CUR) file.position += offset;
  else file.position = sizeOf(file) + offset;
  return 0;
}

size_t read(void* handle, void* buffer, size_t size, size_t count) {
  CheckedFile& file = fileOf(handle);
  if (size == 0 || count == 0) return 0;
  const size_t wanted = size * count;
  size_t done = 0;
  if (const std::string* held = heldBytes(file)) {
    if (file.position < held->size()) {
      done = std::min<size_t>(wanted, held->size() - static_cast<size_t>(file.position));
      std::memcpy(buffer, held->data() + file.position, done);
    }
  } else {
    while (done < wanted) {
      const ssize_t got = ::pread(file.fd, static_cast<char*>(buffer) + done, wanted - done,
                                  static_cast<off_t>(file.position + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
  }
  // Only a short read sets the mark; reading exactly up to the last byte does not. With 30 bytes
  // left, a request for 10 items of 4 bytes moves the position by 30, sets the mark and returns 7.
  if (done < wanted) file.atEnd = true;
  file.position += done;
  return done / size;
}

int eof(void* handle) { return fileOf(handle).atEnd ? 1 : 0; }

void putHeld(std::string& held, vsi_l_offset position, const char* bytes, size_t count) {
  // Writing past the end fills the gap with zeros, as a hole in a real file reads: 5 bytes at
  // position 20 of a 10-byte buffer make it 25 long, with bytes 10 to 19 zero.
  if (held.size() < position + count) held.resize(static_cast<size_t>(position + count));
  std::memcpy(held.data() + position, bytes, count);
}

// Reports full success whatever happens. If 100 bytes go to position 1000 and the disk takes 24,
// the next pwrite fails, holdFile supplies the buffer, and the other 76 bytes land there from
// 1024. The position becomes 1100, as the driver expects.
size_t write(void* handle, const void* buffer, size_t size, size_t count) {
  CheckedFile& file = fileOf(handle);
  const size_t wanted = size * count;
  const char* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  std::string* held = heldBytes(file);
  while (held == nullptr && done < wanted) {
    const ssize_t put = ::pwrite(file.fd, bytes + done, wanted - done, static_cast<off_t>(file.position + done));
    if (put < 0 && errno == EINTR) continue;
    // A pwrite that takes nothing without an error counts as EIO, or the loop would never end.
    if (put <= 0) held = &holdFile(file, put < 0 ? errno : EIO);
    else done += static_cast<size_t>(put);
  }
  if (held != nullptr) putHeld(*held, file.position + done, bytes + done, wanted - done);
  file.position += wanted;
  return count;
}

// Nothing is buffered in this layer, so there is nothing to push out; the costly fsync is left to
// close.
int flush(void*) { return 0; }

int truncate(void* handle, vsi_l_offset size) {
  CheckedFile& file = fileOf(handle);
  std::string* held = heldBytes(file);
  if (held == nullptr && ::ftruncate(file.fd, static_cast<off_t>(size)) != 0) held = &holdFile(file, errno);
  if (held != nullptr) held->resize(static_cast<size_t>(size));
  return 0;
}

int close(void* handle) {
  const std::unique_ptr<CheckedFile> file(static_cast<CheckedFile*>(handle));
  // Flushed to the disk, so that a delayed write error is heard now; not
  // when a signal ends the run, which removes the file anyway.
  const bool flushes = file->writable && heldBytes(*file) == nullptr && pendingInterrupt() == 0;
  // EINVAL means that the file does not support fsync, which is no lost write.
  if (flushes && ::fsync(file->fd) != 0 && errno != EINVAL) holdFile(*file, errno);
  if (::close(file->fd) != 0 && errno != EINTR && file->writable && heldBytes(*file) == nullptr) holdFile(*file, errno);
  return 0;
}

int stat(void*, const char* name, VSIStatBufL* status, int) {
  return ::stat64(realPath(name).c_str(), status);
}

int unlink(void*, const char* name) { return ::unlink(realPath(name).c_str()); }
int rename(void*, const char* from, const char* to) { return ::rename(realPath(from).c_str(), realPath(to).c_str()); }
int makeFolder(void*, const char* name, long mode) { return ::mkdir(realPath(name).c_str(), static_cast<mode_t>(mode)); }
int removeFolder(void*, const char* name) { return ::rmdir(realPath(name).c_str()); }

// Returns null when the folder cannot be opened. Otherwise StealList hands the array to the
// caller, so the local list does not free it.
char** readFolder(void*, const char* name, int) {
  DIR* entries = ::opendir(realPath(name).c_str());
  if (entries == nullptr) return nullptr;
  CPLStringList names;
  for (const dirent* entry; (entry = ::readdir(entries)) != nullptr;) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.AddString(entry->d_name);
  }
  ::closedir(entries);
  return names.StealList();
}

// GDAL's file system handlers are global to the process, so the prefix is registered once, however
// many outputs are written.
void installOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    VSIFilesystemPluginCallbacksStruct* callbacks = VSIAllocFilesystemPluginCallbacksStruct();
    callbacks->open = openFile;
    callbacks->tell = tell;
    callbacks->seek = seek;
    callbacks->read = read;
    callbacks->eof = eof;
    callbacks->write = write;
    callbacks->flush = flush;
    callbacks->truncate = truncate;
    callbacks->close = close;
    callbacks->stat = stat;
    callbacks->unlink = unlink;
    callbacks->rename = rename;
    callbacks->mkdir = makeFolder;
    callbacks->rmdir = removeFolder;
    callbacks->read_dir = readFolder;
    VSIInstallPluginHandler(kPrefix, callbacks);
    VSIFreeFilesystemPluginCallbacksStruct(callbacks);
  });
}

}  // namespace

std::string checkedWritePath(GDALDriverH driver, const std::string& path) {
  const char* virtualFiles = GDALGetMetadataItem(driver, GDAL_DCAP_VIRTUALIO, nullptr);
  if (virtualFiles == nullptr || !EQUAL(virtualFiles, "YES")) return path;
  // Drivers over libraries that read GDAL's files but create only real ones.
  const std::string name = GDALGetDriverShortName(driver);
  for (const char* native : {"netCDF", "HDF4Image", "HDF5", "KEA", "FileGDB"}) {
    if (name == native) return path;
  }
  installOnce();
  // The absolute path supplies the slash after the prefix: "out/x.tif" in "/data" becomes
  // "/vsichecked/data/out/x.tif". Normalizing also removes "." and ".." parts, without looking at
  // the disk.
  const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  return kPrefix + absolute;
}

CheckedWrites::CheckedWrites() {
  const std::lock_guard<std::mutex> hold(failureLock);
  firstFailure.clear();
  heldFiles.clear();
}

// Leaves firstFailure for the next constructor to clear. In exportContours this object is declared
// before the dataset, so when an exception unwinds, the dataset closes while the held bytes are
// still in the map.
CheckedWrites::~CheckedWrites() {
  const std::lock_guard<std::mutex> hold(failureLock);
  heldFiles.clear();
}

// exportContours calls this after closing the dataset and before output.commit(), so a throw here
// skips the commit.
void CheckedWrites::throwIfFailed(const std::string& destination) const {
  if (const std::string failed = failure(); !failed.empty()) throw GisError("cannot write " + destination + ": " + failed);
}

std::string CheckedWrites::failure() const {
  const std::lock_guard<std::mutex> hold(failureLock);
  return firstFailure;
}

}  // namespace kartovan
