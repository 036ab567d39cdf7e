// Progress of long work as a line of ticks, one every 2.5%: the tens
// written as numbers and dots between them,
// "0...10...20...30...40...50...60...70...80...90...100 - done." and a
// newline. Each tick is written once, in order, as the work reaches it; a
// line left unfinished (the work failed or was interrupted) is ended with
// a newline, so what follows starts a line of its own.
#pragma once

#include <functional>
#include <string_view>

namespace kartovan {

class TickProgress {
 public:
  using Sink = std::function<void(std::string_view)>;

  // Writes into `sink`; an empty sink makes a progress that writes nothing.
  explicit TickProgress(Sink sink = {}) : sink_(std::move(sink)) {}
  // Writes to `fd` when it is a terminal, else nothing.
  static TickProgress onTerminal(int fd);
  ~TickProgress();
  TickProgress(const TickProgress&) = delete;
  TickProgress& operator=(const TickProgress&) = delete;
  TickProgress(TickProgress&& other) noexcept;
  // Ends the line this progress has written, then takes the other's.
  TickProgress& operator=(TickProgress&& other) noexcept;

  // Writes the ticks up to `fraction` of the work (0 to 1) not yet written;
  // a fraction below one already reached, or not a number, writes nothing.
  void update(double fraction);
  // The work is done: the ticks left and " - done." with the newline.
  void finish() { update(1); }
  bool writes() const { return static_cast<bool>(sink_); }

 private:
  static constexpr int kTicks = 40;
  void endLine() noexcept;
  Sink sink_;
  int written_ = -1;  // the last tick written, 0 to kTicks; -1: none
};

}  // namespace kartovan
