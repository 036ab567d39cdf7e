/*
 * A state machine takes one byte per feed() call and appends finished keys to a queue that take()
 * empties from the front. Bytes outside a sequence go through feedGround(), which alone opens one.
 * endSequence() closes it, after a final byte, a break or timeOut(), and goes back to the ground
 * state.
 */
#include "platform/terminal_key_decoder.h"

namespace kartovan {

namespace {
constexpr unsigned char kEscape = 0x1B;
bool isPrintable(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }
}  // namespace

void TerminalKeyDecoder::feed(unsigned char byte) {
  switch (state_) {
    case State::kGround:
      feedGround(byte);
      return;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kControlSequence;
        sequenceLength_ = 0;
      } else if (byte == 'O') {
        state_ = State::kOneMore;
      } else if (isPrintable(byte)) {
        endSequence();  // Alt and a key
      } else {
        // Closing first puts the ESC key ahead of what the byte yields: ESC ESC [ A gives two
        // keys, as the second ESC opens a new sequence.
        endSequence();  // the ESC was a key of its own
        feedGround(byte);
      }
      return;
    case State::kControlSequence:
      if (sequenceLength_ == 0 && byte == '[') {
        state_ = State::kOneMore;  // Linux console function keys: ESC [ [ A
      } else if (byte >= 0x20 && byte <= 0x3F) {
        // With a limit of 32, ESC [ and 40 digits end at the 32nd digit, and the other 8 become
        // characters.
        if (++sequenceLength_ >= kMaxSequenceLength) endSequence();
      } else if (byte >= 0x40 && byte <= 0x7E) {
        endSequence();
      } else {
        endSequence();  // broken off by a byte that cannot belong to it
        feedGround(byte);
      }
      return;
    case State::kOneMore:
      endSequence();
      if (!isPrintable(byte)) feedGround(byte);
      return;
  }
}

void TerminalKeyDecoder::feedGround(unsigned char byte) {
  switch (byte) {
    case kEscape:
      state_ = State::kEscape;
      return;
    case '\r':
    case '\n':
      keys_.push_back(Key::enter());
      return;
    case 0x08:
    case 0x7F:
      keys_.push_back(Key::erase());
      return;
    default:
      keys_.push_back(Key::character(static_cast<char>(byte)));
  }
}

void TerminalKeyDecoder::endSequence() {
  keys_.push_back(Key::other());
  state_ = State::kGround;
}

void TerminalKeyDecoder::timeOut() {
  if (state_ != State::kGround) endSequence();
}

std::optional<Key> TerminalKeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace kartovan
