// A readable transcript of the screen, for standard output that is not a
// terminal. It is built from the console's events:
// - a row the program wrote is one text line, without its trailing blanks,
//   written when the cursor leaves the row; a row written over in place
//   (a progress line) is written once, as it stands when the cursor leaves
//   it; rows left empty give no line;
// - a typed answer is part of the row of its prompt, so a prompt and its
//   answer are one line;
// - clearing the screen writes a line holding only a form feed ("\f"),
//   unless nothing was written since the screen was last cleared;
// - control bytes in the text are written in caret notation ("^G"), bytes
//   0xA0 to 0xFF as their Latin-1 character in UTF-8.
// Lines go out at every refresh and key wait, and at the end of the run.
#pragma once

#include <string>

#include "platform/display.h"

namespace kartovan {

class TranscriptDisplay : public Display, private ConsoleObserver {
 public:
  explicit TranscriptDisplay(int fd) : fd_(fd) {}

  void attach(Console& console) override;
  void show(const Console& console) override;
  void bell() override {}
  void finish(const Console& console) override;

  // The transcript text not yet written out, handed over.
  std::string takePending();

 private:
  void rowFinished(const std::string& text) override;
  void screenCleared() override;
  void writePending();

  int fd_;
  std::string pending_;
  bool writtenSinceClear_ = false;
};

}  // namespace kartovan
