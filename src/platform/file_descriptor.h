// Ownership of one open file descriptor: closed exactly once, by close()
// when the caller wants to hear of a failure, else by the destructor.
#pragma once

#include "platform/errno_codes.h"

namespace kartovan {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  // Closes an open descriptor, ignoring a failure.
  ~FileDescriptor();

  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  // Closes the descriptor; a failure is the ProgramError of `operation`.
  // The descriptor is gone afterwards either way (Linux never keeps it).
  void close(OsOperation operation);

 private:
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  int fd_ = -1;
};

}  // namespace kartovan
