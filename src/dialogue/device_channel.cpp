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

void DeviceChannel::makeRoom(std::size_t count) {
  // Flushing before the bytes are added keeps a failed flush clean: the
  // buffer still holds everything before the statement that met the
  // failure, and the retried statement adds its bytes once.
  if (buffer_.size() + count > kFlushSize) flush();
}

void DeviceChannel::deliver(char byte) {
  makeRoom(1);
  buffer_ += byte;
}

void DeviceChannel::deliverText(std::string_view text) {
  makeRoom(text.size());
  buffer_.append(text);
}

void DeviceChannel::deliverLineEnd() {
  makeRoom(2);
  buffer_ += "\r\n";
  // The printer gets every line as it is finished, so a fault is reported
  // on the statement that met it.
  if (kind_ == Kind::kPrinter) flush();
}

void DeviceChannel::writeLine(std::string_view text) {
  if (width() != kUnlimitedWidth) {
    writeRaw(text);
    endLine();
    return;
  }
  makeRoom(text.size() + 2);
  buffer_.append(text);
  buffer_ += "\r\n";
  setColumn(0);
}

bool DeviceChannel::appendLinesIfRoom(std::string_view lines) {
  if (width() != kUnlimitedWidth || buffer_.size() + lines.size() > kFlushSize) return false;
  buffer_.append(lines);
  setColumn(0);
  return true;
}

void DeviceChannel::flush() {
  if (sink_ == nullptr || buffer_.empty()) return;
  if (kind_ == Kind::kPrinter) {
    // The line the printer did not take is dropped: the retried statement
    // delivers its items again from the first.
    std::string pending;
    pending.swap(buffer_);
    sink_->write(pending);
    return;
  }
  // A file keeps its bytes when the write fails, for the retry.
  sink_->write(buffer_);
  buffer_.clear();
}

void DeviceChannel::close() {
  if (sink_ == nullptr) return;
  if (kind_ == Kind::kTextFile && !endMarkAdded_) {
    buffer_ += kEndOfFileMark;
    endMarkAdded_ = true;
  }
  flush();
  // The sink is let go only once it has closed: a close that fails (a
  // spooled job refused) is retried on the same sink.
  sink_->close();
  sink_.reset();
}

}  // namespace kartovan
