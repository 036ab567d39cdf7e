// Bytes of an input file, read forward with lookahead.
#pragma once

#include <cstddef>

namespace kartovan {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The byte `offset` places ahead of the read position (any offset; the
  // source keeps what it has looked at), or -1
  // past the physical end. A read failure is a ProgramError.
  virtual int peek(std::size_t offset = 0) = 0;
  // Moves the read position forward by `count` bytes.
  virtual void advance(std::size_t count = 1) = 0;
};

}  // namespace kartovan
