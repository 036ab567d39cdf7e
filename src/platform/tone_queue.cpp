/*
 * Each tone's beginning is fixed when it is started, no earlier than the end of the one before, so
 * the queue stays in time order and only its front needs checking.
 */
#include "platform/tone_queue.h"

#include <algorithm>

namespace kartovan {

void ToneQueue::start(double now, double ticks) {
  const double begin = lastEnd_ ? std::max(now, *lastEnd_) : now;
  beginnings_.push_back(begin);
  // A negative length counts as 0, so the end never falls before the beginning.
  lastEnd_ = begin + std::max(ticks, 0.0) * kTickSeconds;
}

int ToneQueue::takeBegun(double now) {
  int count = 0;
  while (!beginnings_.empty() && beginnings_.front() <= now) {
    beginnings_.pop_front();
    ++count;
  }
  return count;
}

std::optional<double> ToneQueue::secondsUntilNext(double now) const {
  if (beginnings_.empty()) return std::nullopt;
  return std::max(beginnings_.front() - now, 0.0);
}

}  // namespace kartovan
