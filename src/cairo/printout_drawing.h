// A printout drawn as the paper would look: each character in DejaVu Sans
// Mono, scaled to fill its cell's width exactly and to the height of the
// printer's characters; unknown byte sequences in red in the left margin,
// as hexadecimal bytes on the line where they arrived. A PDF has one page
// per sheet; a PNG shows the sheets one below the other, as the continuous
// paper comes out of the printer, with the perforations dashed.
#pragma once

#include <memory>
#include <string>

#include "cairo/document_format.h"
#include "preview/printout.h"

namespace kartovan {

class CairoDocument;

// A printout drawn a sheet at a time, in order, as the printer hands the
// sheets over: only the document is held, never the stream's marks.
class PrintoutDrawing {
 public:
  // `pageCount` sizes a PNG, whose sheets stand one below the other; a PDF
  // takes any number of sheets.
  PrintoutDrawing(const Paper& paper, DocumentFormat format, double dotsPerInch, int pageCount);
  ~PrintoutDrawing();
  PrintoutDrawing(const PrintoutDrawing&) = delete;
  PrintoutDrawing& operator=(const PrintoutDrawing&) = delete;

  void draw(const PrintedPage& page);
  // The document's bytes.
  std::string finish();

 private:
  Paper paper_;
  bool stacked_;
  double sheetPoints_;
  std::unique_ptr<CairoDocument> document_;
  int drawn_ = 0;
};

// The whole printout at once.
std::string drawPrintout(const Printout& printout, DocumentFormat format, double dotsPerInch);

// The text shown in the margin for an unknown sequence: "?" and its bytes in hexadecimal.
std::string unknownSequenceLabel(const UnknownSequence& sequence);

}  // namespace kartovan
