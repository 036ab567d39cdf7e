// An output channel (the screen, the printer or a text file) with its
// column, line width and line end, and the rules that place print items on
// it: the fit test, the blank after a number, 14-column zones, tab and the
// automatic line end at the width.
#pragma once

#include <string_view>

#include "fields/real.h"

namespace kartovan {

inline constexpr int kUnlimitedWidth = 255;

class OutputChannel {
 public:
  virtual ~OutputChannel() = default;
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Text item: a new line first when it does not fit the rest of the line.
  void printText(std::string_view text);
  // Number item: the free-format text and one blank, with the same fit test.
  void printNumber(Real value);
  void printNumber(Integer value);
  // An item written without the fit test (the picture field, record fields).
  void printUnfitted(std::string_view text);
  // Moves to the next 14-column zone, or ends the line when no zone is left.
  void nextZone();
  // Moves so that the next character lands in column n (counted from 1).
  void tab(int n);
  void endLine();
  // Sets the line width, 1 to 255; 255 means unlimited.
  void setWidth(int width);
  // Sends bytes to the device as they are: printable ones count toward the
  // column, a carriage return resets it, other control bytes leave it.
  void writeRaw(std::string_view bytes);

  // Printable characters written since the last line end, from 0.
  virtual int column() const { return column_; }
  int width() const { return width_; }

 protected:
  explicit OutputChannel(int width) : width_(width) {}

  // Delivers one byte to the device.
  virtual void deliver(char byte) = 0;
  // Delivers printable bytes, as deliver() would one by one.
  virtual void deliverText(std::string_view text);
  // Delivers the channel's line end.
  virtual void deliverLineEnd() = 0;
  // Called after a printable byte was delivered on a channel with a width;
  // applies the automatic line end at the width.
  virtual void afterPrintable();

  void setColumn(int column) { column_ = column; }

 private:
  void putText(std::string_view text);
  void put(char byte);
  bool fits(std::size_t length) const;

  int width_;
  int column_ = 0;
};

}  // namespace kartovan
