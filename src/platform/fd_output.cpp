#include "platform/fd_output.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dialogue/run_control.h"

namespace kartovan {

namespace {

// How long an interrupted run waits for room on its output.
constexpr int kInterruptedWaitMilliseconds = 20;

bool roomWithin(int fd, int milliseconds) {
  pollfd watch{fd, POLLOUT, 0};
  for (;;) {
    const int ready = ::poll(&watch, 1, milliseconds);
    if (ready >= 0 || errno != EINTR) return ready > 0 && (watch.revents & POLLOUT) != 0;
  }
}

}  // namespace

void writeAll(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    std::size_t piece = bytes.size();
    if (pendingInterrupt() != 0) {
      // The run is ending: what a reader does not take at once is dropped,
      // in pieces no larger than a pipe takes without blocking when it has
      // room, so an output nobody reads cannot hold the end back.
      if (!roomWithin(fd, kInterruptedWaitMilliseconds)) return;
      piece = std::min<std::size_t>(piece, PIPE_BUF);
    }
    const ssize_t written = ::write(fd, bytes.data(), piece);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace kartovan
