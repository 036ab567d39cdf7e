// The one place that makes cairo surfaces: a document of pages in one of
// the formats cairo writes (PDF, SVG, PNG), collected in memory so the
// caller decides where the bytes go. Sizes are in points (1/72 inch);
// a PNG is drawn at `dotsPerInch` pixels per inch.
#pragma once

#include <cairo.h>

#include <string>

#include "cairo/document_format.h"

namespace kartovan {

class CairoDocument {
 public:
  // A PNG has one page; PDF and SVG start their first page at this size.
  CairoDocument(DocumentFormat format, double widthPoints, double heightPoints, double dotsPerInch);
  ~CairoDocument();
  CairoDocument(const CairoDocument&) = delete;
  CairoDocument& operator=(const CairoDocument&) = delete;

  // Drawing is in points from the page's top-left corner, whatever the format.
  cairo_t* context() const { return cairo_; }
  // The surface drawn on: for a PNG its image, whose pixels may be written directly.
  cairo_surface_t* surface() const { return surface_; }
  // Ends the page and starts the next (PDF only).
  void nextPage();
  // Ends the document and returns its bytes. Throws std::runtime_error when
  // cairo reports a failure.
  std::string finish();

 private:
  static cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length);

  DocumentFormat format_;
  std::string bytes_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  bool finished_ = false;
};

}  // namespace kartovan
