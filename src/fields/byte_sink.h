// Bytes of an output file or device. A failure is a ProgramError carrying
// the code of the condition (disk full, printer not ready, ...).
#pragma once

#include <string_view>

namespace kartovan {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual void close() = 0;
};

}  // namespace kartovan
