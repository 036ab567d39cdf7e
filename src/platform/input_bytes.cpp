/*
 * Hands out input one byte at a time from a block buffer that is refilled when it runs empty. A
 * refill takes the bytes set aside by keepWaitingBytes first and goes to the descriptor only when
 * none are left, which keeps the order of typing. Waiting is done in short polls, with signals
 * checked before each one.
 */
#include "platform/input_bytes.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "dialogue/run_control.h"
#include "platform/terminal_signals.h"

namespace kartovan {

namespace {
// A signal that lands between the check for it and the start of a wait is
// seen at the latest after this long.
constexpr int kSliceMilliseconds = 50;
}  // namespace

InputBytes::Result InputBytes::next(int timeoutMilliseconds) {
  // Comes before fill, so set-aside bytes are still delivered after the input has ended. More than
  // 512 of them go out in several rounds.
  if (begin_ == end_ && !kept_.empty()) {
    end_ = kept_.copy(reinterpret_cast<char*>(buffer_.data()), buffer_.size());
    begin_ = 0;
    kept_.erase(0, end_);
  }
  if (begin_ == end_) {
    const Status status = fill(timeoutMilliseconds);
    if (status != Status::kByte) return {status};
  }
  return {Status::kByte, buffer_[begin_++]};
}

InputBytes::Status InputBytes::fill(int timeoutMilliseconds) {
  using Clock = std::chrono::steady_clock;
  const bool limited = timeoutMilliseconds >= 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMilliseconds : 0);
  for (;;) {
    if (ended_) return Status::kEnd;
    if (pendingInterrupt() != 0) return Status::kInterrupted;
    if (terminalSignalPending()) return Status::kTerminalSignal;
    int slice = kSliceMilliseconds;
    if (limited) {
      // Rounded up, so a last 0.4 ms waits 1 ms instead of polling with zero over and over. A
      // limit of 120 ms gives slices of about 50, 50 and 20; a limit of 0 polls once and then
      // times out.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      slice = static_cast<int>(std::clamp<long long>(left, 0, kSliceMilliseconds));
    }
    pollfd watch{fd_, POLLIN, 0};
    const int ready = ::poll(&watch, 1, slice);
    if (ready < 0) {
      if (errno != EINTR) ended_ = true;
      continue;
    }
    if (ready == 0) {
      if (limited && Clock::now() >= deadline) return Status::kTimeout;
      continue;
    }
    // poll reports a descriptor that is not open as ready, not as a failure.
    if ((watch.revents & POLLNVAL) != 0) {
      ended_ = true;
      continue;
    }
    const ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
    if (count > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(count);
      return Status::kByte;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    ended_ = true;  // end of file, or the terminal hung up
  }
}

void InputBytes::keepWaitingBytes() {
  std::array<unsigned char, 512> block{};
  for (;;) {
    pollfd watch{fd_, POLLIN, 0};
    if (::poll(&watch, 1, 0) != 1 || (watch.revents & POLLIN) == 0) return;
    const ssize_t count = ::read(fd_, block.data(), block.size());
    if (count <= 0) return;  // an end or error is found again by the next wait
    kept_.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(count));
  }
}

}  // namespace kartovan
