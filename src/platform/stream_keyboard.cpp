/*
 * Joins the byte source to the decoder: bytes are read until one completes a key, and any other
 * outcome is passed on under the same name.
 */
#include "platform/stream_keyboard.h"

namespace kartovan {

KeyInput::Result StreamKeyboard::read(int timeoutMilliseconds) {
  for (;;) {
    const InputBytes::Result next = bytes_.next(timeoutMilliseconds);
    switch (next.status) {
      case InputBytes::Status::kByte:
        // The LF of a CR LF gives no key, so the loop waits for another byte, with the full
        // timeout again.
        if (std::optional<Key> key = decoder_.feed(next.byte)) return {Status::kKey, *key};
        break;
      case InputBytes::Status::kTimeout:
        return {Status::kTimeout};
      case InputBytes::Status::kEnd:
        return {Status::kEnd};
      case InputBytes::Status::kInterrupted:
        return {Status::kInterrupted};
      case InputBytes::Status::kTerminalSignal:
        return {Status::kTerminalSignal};
    }
  }
}

}  // namespace kartovan
