#include "platform/terminal_keyboard.h"

namespace kartovan {

KeyInput::Result TerminalKeyboard::read(int timeoutMilliseconds) {
  for (;;) {
    if (std::optional<Key> key = decoder_.take()) return {Status::kKey, *key};
    // Inside an escape sequence the rest is awaited for a short while only;
    // a tone that falls due meanwhile sounds a moment late.
    const bool inSequence = decoder_.waitingForMore();
    const InputBytes::Result next = bytes_.next(inSequence ? TerminalKeyDecoder::kEscapeWaitMilliseconds : timeoutMilliseconds);
    switch (next.status) {
      case InputBytes::Status::kByte:
        decoder_.feed(next.byte);
        break;
      case InputBytes::Status::kTimeout:
        if (!inSequence) return {Status::kTimeout};
        decoder_.timeOut();
        break;
      case InputBytes::Status::kEnd:
        if (!inSequence) return {Status::kEnd};
        decoder_.timeOut();
        break;
      case InputBytes::Status::kInterrupted:
        return {Status::kInterrupted};
      case InputBytes::Status::kTerminalSignal:
        // A key sequence begun before the signal goes on at the next read.
        return {Status::kTerminalSignal};
    }
  }
}

void TerminalKeyboard::suspend() {
  // Keys still queued in the terminal would otherwise go to the shell.
  bytes_.keepWaitingBytes();
  rawMode_.suspend();
}

}  // namespace kartovan
