// When the error tones sound. A tone is started without waiting for it; a
// tone started while another still sounds begins when the one before ends.
// Times are seconds on any clock that never goes back; nothing here reads a
// clock, so the schedule can be tested with made-up times.
#pragma once

#include <deque>
#include <optional>

namespace kartovan {

class ToneQueue {
 public:
  // One clock tick of the PC timer, in seconds.
  static constexpr double kTickSeconds = 65536.0 / 1193180.0;

  // Queues a tone of `ticks` clock ticks started at `now`.
  void start(double now, double ticks);
  // The number of queued tones whose beginning has come by `now`; they are
  // taken off the queue.
  int takeBegun(double now);
  // Seconds from `now` until the next queued tone begins (0 when it is
  // due), or nothing when no tone waits.
  std::optional<double> secondsUntilNext(double now) const;

 private:
  std::deque<double> beginnings_;
  std::optional<double> lastEnd_;
};

}  // namespace kartovan
