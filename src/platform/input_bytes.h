// The bytes of the keyboard or of piped input, read from a file descriptor
// in blocks and handed out one at a time, with a bounded wait.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace kartovan {

class InputBytes {
 public:
  enum class Status { kByte, kTimeout, kEnd, kInterrupted, kTerminalSignal };
  struct Result {
    Status status;
    unsigned char byte = 0;
  };

  explicit InputBytes(int fd) : fd_(fd) {}

  // Waits at most `timeoutMilliseconds` (negative: without limit) for the
  // next byte. A signal recorded by noteInterrupt or a terminal signal
  // ends the wait; end of file or a read error is the end of input, and
  // stays so.
  Result next(int timeoutMilliseconds);

  // Takes every byte already waiting on the descriptor, without waiting,
  // to hand out after those read before: typed-ahead keys stay the
  // program's while another process has the terminal.
  void keepWaitingBytes();

 private:
  // Reads the next block into the buffer: kByte when it holds bytes.
  Status fill(int timeoutMilliseconds);

  int fd_;
  std::array<unsigned char, 512> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::string kept_;  // bytes taken by keepWaitingBytes, handed out once the buffer is empty
  bool ended_ = false;
};

}  // namespace kartovan
