/*
 * Lays print items out on a line by comparing their length with the room left after the current
 * column. Items and padding end up in put(), which delivers a byte, counts it if printable and
 * lets afterPrintable() end a full line; unlimited channels send printable text in one delivery
 * instead. Placement asks the virtual column() rather than column_, so a subclass can supply its
 * own position.
 */
#include "dialogue/output_channel.h"

#include <algorithm>

#include "fields/free_format.h"

namespace kartovan {

namespace {
constexpr int kZoneWidth = 14;
}

bool OutputChannel::fits(std::size_t length) const {
  if (width_ == kUnlimitedWidth) return true;
  // Signed arithmetic matters: after setWidth() narrows a line the column can lie beyond the
  // width, and the negative room left must fail the test, not wrap to a huge value.
  return static_cast<long>(length) <= static_cast<long>(width_) - column();
}

void OutputChannel::printText(std::string_view text) {
  // At column 0 a new line would gain nothing, so an overlong text starts there and put() breaks
  // it at the width.
  if (!fits(text.size()) && column() != 0) endLine();
  putText(text);
}

void OutputChannel::printNumber(Real value) {
  std::string item = formatFree(value);
  item += ' ';
  printText(item);
}

void OutputChannel::printNumber(Integer value) {
  std::string item = formatFree(value);
  item += ' ';
  printText(item);
}

void OutputChannel::printUnfitted(std::string_view text) { putText(text); }

void OutputChannel::nextZone() {
  const int blanks = kZoneWidth - column() % kZoneWidth;
  // The next zone must fit whole. At width 80, column 55 needs 1 + 14 of 25 columns and moves on;
  // column 56 needs 14 + 14 of 24 and ends the line.
  if (width_ != kUnlimitedWidth && blanks + kZoneWidth > width_ - column()) {
    if (column() != 0) endLine();
    return;
  }
  for (int i = 0; i < blanks; ++i) put(' ');
}

void OutputChannel::tab(int n) {
  const int modulus = width_ == kUnlimitedWidth ? 255 : width_;
  // The remainder stays below the modulus, so padding up to it cannot set off the automatic line
  // end.
  const int target = n < 1 ? 0 : (n - 1) % modulus;
  if (column() > target) {
    endLine();
    for (int i = 0; i < target; ++i) put(' ');
    return;
  }
  while (column() < target) put(' ');
}

void OutputChannel::endLine() {
  // The column restarts even when the device refuses the line end, so a
  // retried statement is placed as it was the first time.
  column_ = 0;
  deliverLineEnd();
}

void OutputChannel::setWidth(int width) { width_ = width; }

void OutputChannel::writeRaw(std::string_view bytes) { putText(bytes); }

void OutputChannel::putText(std::string_view text) {
  // Without a width no line ends inside printable text: it goes in one
  // delivery, as put() would count it.
  if (width_ == kUnlimitedWidth &&
      std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 32; })) {
    deliverText(text);
    column_ += static_cast<int>(text.size());
    return;
  }
  for (char c : text) put(c);
}

void OutputChannel::deliverText(std::string_view text) {
  for (char c : text) deliver(c);
}

void OutputChannel::put(char byte) {
  deliver(byte);
  const auto code = static_cast<unsigned char>(byte);
  if (code == '\r') {
    column_ = 0;
  } else if (code >= 32) {
    ++column_;
    afterPrintable();
  }
}

void OutputChannel::afterPrintable() {
  if (width_ != kUnlimitedWidth && column() >= width_) endLine();
}

}  // namespace kartovan
