#include "dialogue/device_channel.h"

namespace kartovan {

namespace {
constexpr std::size_t kFlushSize = 1 << 16;
constexpr char kEndOfFileMark = 0x1A;
}  // namespace

DeviceChannel::DeviceChannel(std::unique_ptr<ByteSink> sink, Kind kind)
    : OutputChannel(kind == Kind::kPrinter ? 80 : kUnlimitedWidth), sink_(std::move(sink)), kind_(kind) {}

DeviceChannel::~DeviceChannel() {
  try {
    close();
  } catch (...) {
    // Closing at teardown is best effort; the error recovery saw any failure.
  }
}

void DeviceChannel::deliver(char byte) {
  buffer_ += byte;
  if (buffer_.size() >= kFlushSize) flush();
}

void DeviceChannel::deliverLineEnd() {
  buffer_ += "\r\n";
  // The printer gets every line as it is finished, so a fault is reported
  // on the statement that met it.
  if (kind_ == Kind::kPrinter || buffer_.size() >= kFlushSize) flush();
}

void DeviceChannel::writeLine(std::string_view text) {
  if (width() != kUnlimitedWidth) {
    writeRaw(text);
    endLine();
    return;
  }
  buffer_.append(text);
  buffer_ += "\r\n";
  setColumn(0);
  if (buffer_.size() >= kFlushSize) flush();
}

void DeviceChannel::flush() {
  if (sink_ == nullptr || buffer_.empty()) return;
  std::string pending;
  pending.swap(buffer_);
  // On failure the pending bytes are dropped: a retried statement delivers
  // its items again from the first.
  sink_->write(pending);
}

void DeviceChannel::close() {
  if (sink_ == nullptr) return;
  if (kind_ == Kind::kTextFile) buffer_ += kEndOfFileMark;
  std::unique_ptr<ByteSink> sink = std::move(sink_);
  std::string pending;
  pending.swap(buffer_);
  try {
    if (!pending.empty()) sink->write(pending);
  } catch (...) {
    sink->close();
    throw;
  }
  sink->close();
}

}  // namespace kartovan
