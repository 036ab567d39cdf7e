/*
 * Maps each byte to its key on its own, except LF, which also depends on whether the byte before
 * it was CR.
 */
#include "platform/stream_key_decoder.h"

namespace kartovan {

std::optional<Key> StreamKeyDecoder::feed(unsigned char byte) {
  const bool afterCarriageReturn = afterCarriageReturn_;
  // Updated on every byte, so in CR LF LF only the first LF is swallowed.
  afterCarriageReturn_ = byte == '\r';
  switch (byte) {
    case '\r':
      return Key::enter();
    case '\n':
      if (afterCarriageReturn) return std::nullopt;
      return Key::enter();
    case 0x08:
    case 0x7F:
      return Key::erase();
    default:
      return Key::character(static_cast<char>(byte));
  }
}

}  // namespace kartovan
