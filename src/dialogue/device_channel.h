// An output channel on a byte sink: the printer (width 80 until set) or a
// text file (unlimited width, 0x1A appended at close). Line ends are CR LF.
#pragma once

#include <memory>
#include <string>

#include "dialogue/output_channel.h"
#include "fields/byte_sink.h"

namespace kartovan {

class DeviceChannel : public OutputChannel {
 public:
  enum class Kind { kPrinter, kTextFile };

  DeviceChannel(std::unique_ptr<ByteSink> sink, Kind kind);
  ~DeviceChannel() override;

  // Writes a whole line (text and line end) straight into the buffer; the
  // fast path for record writers on unlimited-width channels.
  void writeLine(std::string_view text);
  // Appends whole lines, line ends included, to the buffer when they fit
  // in it without a flush, which writing them line by line with writeLine
  // then would not have needed either; false, with nothing appended, when
  // they do not fit (or the channel has a line width).
  bool appendLinesIfRoom(std::string_view lines);
  // Sends buffered bytes to the sink.
  void flush();
  // Flushes, appends 0x1A for a text file, and closes the sink. Safe to call twice.
  void close();
  bool isOpen() const { return sink_ != nullptr; }

 protected:
  void deliver(char byte) override;
  void deliverText(std::string_view text) override;
  void deliverLineEnd() override;

 private:
  void makeRoom(std::size_t count);

  std::unique_ptr<ByteSink> sink_;
  Kind kind_;
  std::string buffer_;
  bool endMarkAdded_ = false;
};

}  // namespace kartovan
