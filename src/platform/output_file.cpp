#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "dialogue/run_control.h"
#include "fields/program_error.h"
#include "platform/errno_codes.h"
#include "platform/file_descriptor.h"
#include "platform/posix_file_system.h"
#include "platform/temporary_names.h"

namespace kartovan {

namespace {

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a link names, so that the rename replaces the file and keeps
// the link; the path itself for anything else.
std::string renameTarget(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

mode_t permissionsFor(const struct stat* existing) {
  if (existing != nullptr) return existing->st_mode & 07777;
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives a new
  // file 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A FIFO nobody reads holds the open back until a reader comes: a signal
// ends the wait, as it ends every other wait of a run.
int openInPlace(const std::string& path) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) return fd;
    if (errno != EINTR) throwOsError(errno, OsOperation::kCreate);
    throwIfInterrupted();
  }
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_.empty() || path_.find('\0') != std::string::npos) throw ProgramError(error_code::kBadFileName);
  struct stat existing {};
  const bool exists = ::stat(path_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) throwOsError(EISDIR, OsOperation::kCreate);
  if (exists && !S_ISREG(existing.st_mode)) {
    fd_ = openInPlace(path_);
    sink_ = fileSinkOn(FileDescriptor(fd_));
    return;
  }

  target_ = renameTarget(path_);
  const std::string folder = folderOf(target_);
  const TemporaryName name = temporaryNameFor(nameOf(target_), longestNameIn(folder));
  removeLeftoverTemporaries(folder, nameOf(target_));
  std::string pattern = folder + "/" + name.pattern;
  const std::string extension = name.extension;
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  const int fd = ::mkostemps(temporary.data(), static_cast<int>(extension.size()), O_CLOEXEC);
  if (fd < 0) throwOsError(errno, OsOperation::kCreate);
  temporaryPath_ = temporary.data();
  FileDescriptor owned(fd);
  if (::fchmod(fd, permissionsFor(exists ? &existing : nullptr)) != 0) {
    const int osError = errno;
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
    throwOsError(osError, OsOperation::kCreate);
  }
  fd_ = fd;
  sink_ = fileSinkOn(std::move(owned));
}

OutputFile::~OutputFile() {
  if (committed_) return;
  // Failing anyway: the temporary file is closed unflushed and removed,
  // which takes no time however much of it is still in the system's cache.
  sink_.reset();
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

void OutputFile::write(std::string_view bytes) {
  if (sink_ == nullptr) throw ProgramError(error_code::kBadFileName);
  sink_->write(bytes);
}

void OutputFile::close() {
  if (sink_ == nullptr) return;
  // Flushed to the disk before the close, so a write error of the disk is
  // heard here and not after the rename.
  if (!temporaryPath_.empty() && ::fsync(fd_) != 0 && errno != EINVAL) {
    const int osError = errno;
    sink_.reset();
    throwOsError(osError, OsOperation::kClose);
  }
  // Moved out before closing, so if the close throws, the destructor's own call finds no sink and
  // returns.
  std::unique_ptr<ByteSink> sink = std::move(sink_);
  fd_ = -1;
  sink->close();
}

void OutputFile::commit() {
  close();
  // Both names are in one folder, so the rename swaps the file in a single step. If it fails,
  // committed_ stays false and the destructor removes the temporary file.
  if (!temporaryPath_.empty() && ::rename(temporaryPath_.c_str(), target_.c_str()) != 0) {
    throwOsError(errno, OsOperation::kCreate);
  }
  committed_ = true;
}

}  // namespace kartovan
