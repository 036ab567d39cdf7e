// An output channel that records the bytes it is given, for the print
// rules' tests and for text wanted as a string. Line ends are carriage
// return and line feed, as on the printer and in text files.
#pragma once

#include <string>

#include "dialogue/output_channel.h"

namespace kartovan {

class RecordingChannel : public OutputChannel {
 public:
  explicit RecordingChannel(int width) : OutputChannel(width) {}

  const std::string& bytes() const { return bytes_; }

 protected:
  void deliver(char byte) override { bytes_ += byte; }
  void deliverLineEnd() override { bytes_ += "\r\n"; }

 private:
  std::string bytes_;
};

}  // namespace kartovan
