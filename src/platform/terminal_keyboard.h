// The keyboard of a terminal: raw mode from construction to release, and
// the terminal's key sequences decoded into keys.
#pragma once

#include "platform/input_bytes.h"
#include "platform/key_input.h"
#include "platform/raw_mode.h"
#include "platform/terminal_key_decoder.h"

namespace kartovan {

class TerminalKeyboard : public KeyInput {
 public:
  explicit TerminalKeyboard(int fd) : rawMode_(fd), bytes_(fd) {}

  Result read(int timeoutMilliseconds) override;
  void release() noexcept override { rawMode_.restore(); }
  void suspend() override;
  void resume() override { rawMode_.resume(); }

 private:
  RawMode rawMode_;
  InputBytes bytes_;
  TerminalKeyDecoder decoder_;
};

}  // namespace kartovan
