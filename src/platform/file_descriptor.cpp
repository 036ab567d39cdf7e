#include "platform/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace kartovan {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

void FileDescriptor::close(OsOperation operation) {
  if (fd_ < 0) return;
  // An interrupted close has still released the descriptor: never repeat it.
  if (::close(release()) != 0 && errno != EINTR) throwOsError(errno, operation);
}

}  // namespace kartovan
