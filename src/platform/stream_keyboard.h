// Piped input as the keyboard: its bytes are the keystrokes.
#pragma once

#include "platform/input_bytes.h"
#include "platform/key_input.h"
#include "platform/stream_key_decoder.h"

namespace kartovan {

class StreamKeyboard : public KeyInput {
 public:
  explicit StreamKeyboard(int fd) : bytes_(fd) {}

  Result read(int timeoutMilliseconds) override;

 private:
  InputBytes bytes_;
  StreamKeyDecoder decoder_;
};

}  // namespace kartovan
