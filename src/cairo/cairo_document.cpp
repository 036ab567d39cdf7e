/*
 * Opens a cairo surface for the requested format, hands out one drawing context for it and returns
 * the finished output as a string. PDF and SVG surfaces send their output to a callback as cairo
 * produces it, while PNG pixels stay in an image surface and are encoded at the end. Both routes
 * append to the same byte string, which is complete only after the document has been finished, so
 * drawing has to come before that call.
 */
#include "cairo/cairo_document.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace kartovan {

namespace {

constexpr double kPointsPerInch = 72.0;

// Only the text is lowered, so the ending must be given in lower case: ".PDF" matches ".pdf", but
// an ending of ".PDF" would match nothing.
bool endsWithNoCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(status));
}

}  // namespace

std::optional<DocumentFormat> documentFormatOf(std::string_view path) {
  if (endsWithNoCase(path, ".pdf")) return DocumentFormat::kPdf;
  if (endsWithNoCase(path, ".svg")) return DocumentFormat::kSvg;
  if (endsWithNoCase(path, ".png")) return DocumentFormat::kPng;
  return std::nullopt;
}

// The closure is the document itself, whose address cairo keeps for PDF and SVG, so the object
// must stay where it was constructed.
cairo_status_t CairoDocument::collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<CairoDocument*>(closure)->bytes_.append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

CairoDocument::CairoDocument(DocumentFormat format, double widthPoints, double heightPoints, double dotsPerInch)
    : format_(format) {
  switch (format) {
    case DocumentFormat::kPdf:
      surface_ = cairo_pdf_surface_create_for_stream(collect, this, widthPoints, heightPoints);
      break;
    case DocumentFormat::kSvg:
      surface_ = cairo_svg_surface_create_for_stream(collect, this, widthPoints, heightPoints);
      cairo_svg_surface_set_document_unit(surface_, CAIRO_SVG_UNIT_PT);
      break;
    case DocumentFormat::kPng: {
      // At 200 dots per inch, 612 points become 1700 pixels; a fractional size is rounded up so
      // that the page edge is not cut off.
      const double scale = dotsPerInch / kPointsPerInch;
      const int width = static_cast<int>(std::ceil(widthPoints * scale));
      const int height = static_cast<int>(std::ceil(heightPoints * scale));
      surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
      break;
    }
  }
  check(cairo_surface_status(surface_));
  cairo_ = cairo_create(surface_);
  if (format == DocumentFormat::kPng) {
    // An image starts black; paper is white.
    cairo_set_source_rgb(cairo_, 1, 1, 1);
    cairo_paint(cairo_);
    cairo_scale(cairo_, dotsPerInch / kPointsPerInch, dotsPerInch / kPointsPerInch);
  }
  check(cairo_status(cairo_));
}

// Destroying an unfinished stream surface makes cairo finish it and call collect, which still
// works here because bytes_ outlives the destructor's body.
CairoDocument::~CairoDocument() {
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

void CairoDocument::nextPage() { cairo_show_page(cairo_); }

std::string CairoDocument::finish() {
  // A repeated call must not end the document again, since that would append to bytes already
  // collected.
  if (finished_) return bytes_;
  finished_ = true;
  check(cairo_status(cairo_));
  if (format_ == DocumentFormat::kPng) {
    cairo_surface_flush(surface_);
    check(cairo_surface_write_to_png_stream(surface_, collect, this));
  } else {
    cairo_show_page(cairo_);
    // Finishing makes cairo write what it still holds through collect, so the bytes may be read
    // only afterwards.
    cairo_surface_finish(surface_);
  }
  check(cairo_surface_status(surface_));
  return bytes_;
}

}  // namespace kartovan

// Fontconfig, which cairo asks for its fonts, keeps its configuration and
// caches for the life of the process and frees them never; LeakSanitizer
// (in the sanitizer build) is told that these are not the program's leaks.
// Their count is not reported either: standard error is the tools' own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
