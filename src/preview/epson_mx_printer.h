// A virtual EPSON MX dot-matrix printer: interprets the byte stream a
// program sends to the printer and returns where each character would be
// struck on the paper, true to scale.
//
// Understood: printable ASCII; CR, LF, VT (a line feed), FF, HT (stops
// every 8 columns), BS, BEL and NUL (nothing printed), SO and DC4 (double
// width for the line), SI and DC2 (condensed 17.16 characters per inch on
// and off), CAN (the line so far is cancelled), DEL (the last character is
// cancelled); ESC @ (reset), ESC 0, 1, 2 (line spacing 1/8, 7/72, 1/6 inch),
// ESC 3 n (n/216 inch), ESC A n (n/72 inch), ESC J n (feed n/216 inch now),
// ESC C n and ESC C 0 n (form length in lines or inches), ESC E, F, G, H
// (emphasized, double-strike), ESC 4, 5 (italic), ESC S n and ESC T
// (superscript, subscript and back), ESC W n (double width). Every other
// byte or sequence is reported as unknown, never dropped silently.
//
// The MX has a line buffer: a line end (CR, LF, VT, FF) prints it and the
// next character starts at the left margin. A line that reaches the print
// line's width (80 columns, 132 condensed) ends there by itself, as a CR LF.
// Pages break at the form length, which a reset sets to the paper's height.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "preview/paper.h"
#include "preview/printout.h"

namespace kartovan {

// The printer fed a stream in pieces of any size: it holds the sheet being
// printed and hands each sheet to `done` as soon as it has moved past it,
// every sheet in order, empty ones too. Memory follows one sheet, not the
// stream.
class EpsonMxPrinter {
 public:
  using PageDone = std::function<void(PrintedPage&& page)>;
  EpsonMxPrinter(const Paper& paper, PageDone done);
  ~EpsonMxPrinter();
  EpsonMxPrinter(const EpsonMxPrinter&) = delete;
  EpsonMxPrinter& operator=(const EpsonMxPrinter&) = delete;

  // The next bytes of the stream.
  void feed(std::string_view bytes);
  // The stream has ended: the last sheets are handed over. Returns the
  // number of sheets.
  int finish();

 private:
  class State;
  std::unique_ptr<State> state_;
};

// The whole stream at once, every sheet kept.
Printout printOnPaper(std::string_view stream, const Paper& paper);

}  // namespace kartovan
