#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace kartovan {

namespace {

bool isClosed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

}  // namespace

bool openClosedStandardDescriptors() noexcept {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (!isClosed(fd)) continue;
    // open() takes the lowest free number, which is this one: the lower
    // ones are open already.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened == fd) continue;
    if (opened >= 0) ::close(opened);
    return false;
  }
  return true;
}

}  // namespace kartovan

namespace kartovan {

bool standardOutputPipeClosed() noexcept {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISFIFO(status.st_mode)) return false;
  // A pipe without a reader polls as an error at once.
  pollfd watch{STDOUT_FILENO, POLLOUT, 0};
  return ::poll(&watch, 1, 0) == 1 && (watch.revents & POLLERR) != 0;
}

}  // namespace kartovan
