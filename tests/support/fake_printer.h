// A line printer for tests: records every byte sent to it and can fail.
// - `bytes` holds everything written, over all opens.
// - `openError` (for example 68, no printer) makes open() fail.
// - `writeErrors` is a queue of codes, one taken by each write: 0 lets the
//   write through, any other code fails it with nothing written (24 not
//   ready, 25 fault, 27 out of paper). Writes go through once it is empty.
// - `opens` and `closes` count the opens and closes.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "dialogue/devices.h"
#include "fields/program_error.h"

namespace kartovan {

class FakePrinter : public PrinterPort {
 public:
  std::unique_ptr<ByteSink> open() override {
    if (openError != 0) throw ProgramError(openError);
    ++opens;
    return std::make_unique<Sink>(*this);
  }

  std::string bytes;
  int openError = 0;
  std::deque<int> writeErrors;
  int opens = 0;
  int closes = 0;

 private:
  class Sink : public ByteSink {
   public:
    explicit Sink(FakePrinter& printer) : printer_(printer) {}
    void write(std::string_view bytes) override {
      if (!printer_.writeErrors.empty()) {
        const int code = printer_.writeErrors.front();
        printer_.writeErrors.pop_front();
        if (code != 0) throw ProgramError(code);
      }
      printer_.bytes.append(bytes);
    }
    void close() override { ++printer_.closes; }

   private:
    FakePrinter& printer_;
  };
};

}  // namespace kartovan
