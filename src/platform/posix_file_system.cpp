#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "dialogue/run_control.h"
#include "fields/program_error.h"
#include "platform/errno_codes.h"
#include "platform/file_descriptor.h"

namespace kartovan {

namespace {

constexpr std::size_t kChunkSize = std::size_t{64} * 1024;
constexpr std::size_t kChunkAfterSeek = std::size_t{2} * 1024;

// The system calls take a NUL-terminated name: an empty text, or one with a
// NUL inside that would silently name a shorter file, is a malformed name.
void refuseUnusableName(const std::string& filespec) {
  if (filespec.empty() || filespec.find('\0') != std::string::npos) {
    throw ProgramError(error_code::kBadFileName);
  }
}

int openRetryingInterrupts(const std::string& filespec, int flags, OsOperation operation) {
  for (;;) {
    const int fd = ::open(filespec.c_str(), flags, 0666);
    if (fd >= 0) return fd;
    if (errno != EINTR) throwOsError(errno, operation);
    throwIfInterrupted();
  }
}

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(FileDescriptor fd) : fd_(std::move(fd)) {}

  int peek(std::size_t offset) override {
    requireOpen();
    while (offset >= buffer_.size() - position_) {
      if (atEnd_) return -1;
      readChunk();
    }
    return static_cast<unsigned char>(buffer_[position_ + offset]);
  }

  void advance(std::size_t count) override {
    requireOpen();
    // Moving past what is buffered skips the bytes in between unread.
    while (count > buffer_.size() - position_ && !atEnd_) {
      count -= buffer_.size() - position_;
      bufferStart_ += buffer_.size();
      buffer_.clear();
      position_ = 0;
      readChunk();
    }
    position_ += std::min(count, buffer_.size() - position_);
  }

  std::string_view buffered() override {
    if (!fd_.isOpen()) return {};
    return std::string_view(buffer_).substr(position_);
  }

  std::optional<std::uint64_t> offset() override {
    if (!fd_.isOpen()) return std::nullopt;
    return bufferStart_ + position_;
  }

  bool seek(std::uint64_t offset) override {
    if (!fd_.isOpen()) return false;
    if (offset >= bufferStart_ && offset - bufferStart_ <= buffer_.size()) {
      position_ = static_cast<std::size_t>(offset - bufferStart_);
      return true;
    }
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    // Once the file is known to have offsets, every read names its offset
    // (pread), which spares a seek call per move.
    if (!readsAtOffsets_ && ::lseek(fd_.get(), 0, SEEK_CUR) < 0) return false;
    readsAtOffsets_ = true;
    buffer_.clear();
    position_ = 0;
    bufferStart_ = offset;
    atEnd_ = false;
    // Moved to a new place, the reader usually wants a few records there:
    // the first read after it is short.
    chunkSize_ = kChunkAfterSeek;
    return true;
  }

  std::optional<FileVersion> version() override {
    struct stat status {};
    if (!fd_.isOpen() || ::fstat(fd_.get(), &status) != 0) return std::nullopt;
    return FileVersion{static_cast<std::uint64_t>(status.st_dev),
                       static_cast<std::uint64_t>(status.st_ino),
                       static_cast<std::uint64_t>(status.st_size),
                       static_cast<std::uint64_t>(status.st_mtim.tv_sec),
                       static_cast<std::uint64_t>(status.st_mtim.tv_nsec),
                       static_cast<std::uint64_t>(status.st_ctim.tv_sec),
                       static_cast<std::uint64_t>(status.st_ctim.tv_nsec)};
  }

  void close() override { fd_.close(OsOperation::kClose); }

 private:
  void requireOpen() const {
    if (!fd_.isOpen()) throw ProgramError(error_code::kBadFileName);
  }

  void readChunk() {
    // Every loop over a file's bytes comes here each 64 KiB: an interrupt
    // ends it however long the file is.
    throwIfInterrupted();
    // Drop the bytes already passed once they are no fewer than those kept,
    // so each byte is moved a bounded number of times.
    if (position_ > 0 && position_ >= buffer_.size() - position_) {
      bufferStart_ += position_;
      buffer_.erase(0, position_);
      position_ = 0;
    }
    const std::size_t kept = buffer_.size();
    const std::size_t chunk = chunkSize_;
    chunkSize_ = kChunkSize;
    buffer_.resize(kept + chunk);
    for (;;) {
      const ssize_t got = readsAtOffsets_ ? ::pread(fd_.get(), buffer_.data() + kept, chunk,
                                                    static_cast<off_t>(bufferStart_ + kept))
                                          : ::read(fd_.get(), buffer_.data() + kept, chunk);
      if (got >= 0) {
        buffer_.resize(kept + static_cast<std::size_t>(got));
        if (got == 0) atEnd_ = true;
        return;
      }
      if (errno != EINTR) {
        const int osError = errno;
        buffer_.resize(kept);
        throwOsError(osError, OsOperation::kRead);
      }
      if (pendingInterrupt() != 0) {
        buffer_.resize(kept);
        throwIfInterrupted();
      }
    }
  }

  FileDescriptor fd_;
  std::string buffer_;
  std::size_t position_ = 0;     // the read position within buffer_
  std::uint64_t bufferStart_ = 0;  // the file offset of buffer_'s first byte
  bool atEnd_ = false;
  std::size_t chunkSize_ = kChunkSize;  // of the next read
  bool readsAtOffsets_ = false;
};

class PosixOutputFile : public ByteSink {
 public:
  explicit PosixOutputFile(FileDescriptor fd) : fd_(std::move(fd)) {}

  void write(std::string_view bytes) override {
    if (!fd_.isOpen()) throw ProgramError(error_code::kBadFileName);
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
      if (written > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(written));
      } else if (written == 0) {
        // A file that takes no bytes and names no reason: count it as a
        // failing medium rather than loop.
        throwOsError(EIO, OsOperation::kWrite);
      } else if (errno == EINTR) {
        throwIfInterrupted();
      } else {
        throwOsError(errno, OsOperation::kWrite);
      }
    }
  }

  void close() override { fd_.close(OsOperation::kClose); }

 private:
  FileDescriptor fd_;
};

}  // namespace

std::unique_ptr<InputFile> PosixFileSystem::openForReading(const std::string& filespec) {
  refuseUnusableName(filespec);
  FileDescriptor fd(openRetryingInterrupts(filespec, O_RDONLY | O_CLOEXEC, OsOperation::kOpenForReading));
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) throwOsError(errno, OsOperation::kOpenForReading);
  // Linux opens a folder for reading without complaint; its first read fails.
  if (S_ISDIR(status.st_mode)) throwOsError(EISDIR, OsOperation::kOpenForReading);
  return std::make_unique<PosixInputFile>(std::move(fd));
}

std::unique_ptr<ByteSink> PosixFileSystem::create(const std::string& filespec) {
  refuseUnusableName(filespec);
  FileDescriptor fd(
      openRetryingInterrupts(filespec, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, OsOperation::kCreate));
  return fileSinkOn(std::move(fd));
}

std::unique_ptr<ByteSink> fileSinkOn(FileDescriptor fd) { return std::make_unique<PosixOutputFile>(std::move(fd)); }

bool PosixFileSystem::sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (a.find('\0') != std::string::npos || b.find('\0') != std::string::npos) return false;
  struct stat first {};
  struct stat second {};
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace kartovan
