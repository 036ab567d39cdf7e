// The console as an output channel: width 80, the column is the cursor's,
// and the line end is a carriage return that moves to the next row.
#pragma once

#include "dialogue/console.h"
#include "dialogue/output_channel.h"

namespace kartovan {

class ScreenChannel : public OutputChannel {
 public:
  explicit ScreenChannel(Console& console) : OutputChannel(Console::kColumns), console_(console) {}

  int column() const override { return console_.column() - 1; }

 protected:
  void deliver(char byte) override {
    if (byte == '\r') {
      console_.lineEnd();
    } else {
      console_.put(byte);
    }
  }
  void deliverLineEnd() override { console_.lineEnd(); }
  // The console model moves on by itself after column 80.
  void afterPrintable() override {}

 private:
  Console& console_;
};

}  // namespace kartovan
