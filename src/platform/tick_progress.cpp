#include "platform/tick_progress.h"

#include <cmath>
#include <string>

#include <unistd.h>

#include "platform/fd_output.h"

namespace kartovan {

TickProgress TickProgress::onTerminal(int fd) {
  if (::isatty(fd) != 1) return TickProgress();
  return TickProgress([fd](std::string_view text) { writeAll(fd, text); });
}

TickProgress::TickProgress(TickProgress&& other) noexcept
    : sink_(std::move(other.sink_)), written_(other.written_) {
  other.sink_ = nullptr;
}

TickProgress& TickProgress::operator=(TickProgress&& other) noexcept {
  if (this == &other) return *this;
  endLine();
  sink_ = std::move(other.sink_);
  written_ = other.written_;
  other.sink_ = nullptr;
  return *this;
}

TickProgress::~TickProgress() { endLine(); }

void TickProgress::endLine() noexcept {
  if (sink_ && written_ >= 0 && written_ < kTicks) sink_("\n");
  written_ = -1;
}

void TickProgress::update(double fraction) {
  if (!sink_ || !(fraction >= 0)) return;
  // A tick is reached when the work is at or past it; a sum of fractions
  // just short of the end still counts as the end.
  const int reached = fraction >= 1 ? kTicks : static_cast<int>(std::floor(fraction * kTicks + 1e-9));
  if (reached <= written_) return;
  std::string text;
  for (int tick = written_ + 1; tick <= reached; ++tick) {
    if (tick % 4 == 0) {
      text += std::to_string(tick / 4 * 10);
    } else {
      text += '.';
    }
  }
  if (reached == kTicks) text += " - done.\n";
  written_ = reached;
  sink_(text);
}

}  // namespace kartovan
