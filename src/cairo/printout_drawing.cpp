/*
 * Draws printed sheets with cairo, converting the printout's inches to points. drawPrintout cuts
 * the printout's flat lists into sheets and passes them in order to PrintoutDrawing::draw, which
 * strikes the characters and then labels the unknown sequences. All of it shares one cairo
 * context, whose font and colour persist between calls, so helpers set what they need and put back
 * the black that the strikes rely on. finish comes after the last sheet.
 */
#include "cairo/printout_drawing.h"

#include <cstdio>

#include "cairo/cairo_document.h"

namespace kartovan {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr char kFont[] = "DejaVu Sans Mono";
// The printer's characters stand 7 dots of 1/72 inch above the baseline;
// sub- and superscripts are half as tall.
constexpr double kCharacterHeightPoints = 7.0;
constexpr double kMarginLabelPoints = 5.0;
constexpr double kMarginGapPoints = 2.0;

struct FontShape {
  double advance = 0;    // of a glyph at size 1
  double capHeight = 0;  // of "H" at size 1
};

// Measuring at size 1 makes the results plain ratios, by which strike divides to get its scale.
// The bearing is negated because cairo's y grows downwards, which makes the top of "H" negative.
FontShape measureFont(cairo_t* cr) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 1.0);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "H", &extents);
  return FontShape{extents.x_advance, -extents.y_bearing};
}

// The shape comes from the upright regular face but scales the bold and oblique ones too.
void strike(cairo_t* cr, const FontShape& shape, const StruckCharacter& c, double pageTop) {
  const bool half = c.superscript || c.subscript;
  const double height = half ? kCharacterHeightPoints / 2 : kCharacterHeightPoints;
  // Measured from the cell's top, a full character stands on 7 points, a superscript on 3.5,
  // filling the upper half, and a subscript on 8, reaching from 4.5 to 8. With both flags set the
  // subscript's baseline wins, as it is assigned last.
  double baseline = c.top * kPointsPerInch + kCharacterHeightPoints;
  if (c.superscript) baseline = c.top * kPointsPerInch + height;
  if (c.subscript) baseline = c.top * kPointsPerInch + kCharacterHeightPoints + 1.0;
  cairo_select_font_face(cr, kFont, c.italic ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                         c.emphasized ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_matrix_t matrix;
  // Width and height are scaled separately: a cell of 0.1 inch is 7.2 points, so an advance of
  // 0.602 gives a horizontal scale of about 11.96, whatever the height.
  cairo_matrix_init_scale(&matrix, c.width * kPointsPerInch / shape.advance, height / shape.capHeight);
  cairo_set_font_matrix(cr, &matrix);
  // cairo_show_text reads UTF-8, so the character must be ASCII to be complete in one byte.
  const char text[2] = {c.character, '\0'};
  cairo_move_to(cr, c.left * kPointsPerInch, pageTop + baseline);
  cairo_show_text(cr, text);
}

void markUnknown(cairo_t* cr, const Paper& paper, const UnknownSequence& sequence, double pageTop) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  // This also replaces the stretched font matrix that strike leaves in the context.
  cairo_set_font_size(cr, kMarginLabelPoints);
  const std::string label = unknownSequenceLabel(sequence);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, label.c_str(), &extents);
  const double right = leftMarginInches(paper) * kPointsPerInch - kMarginGapPoints;
  cairo_set_source_rgb(cr, 0.8, 0, 0);
  // Starting one advance left of `right` aligns the label's end: with a margin of 0.25 inch it
  // ends at 18 - 2 = 16 points, however many bytes it lists.
  cairo_move_to(cr, right - extents.x_advance, pageTop + sequence.top * kPointsPerInch + kCharacterHeightPoints);
  cairo_show_text(cr, label.c_str());
  // strike sets no colour, so without this the next sheet's characters would be red.
  cairo_set_source_rgb(cr, 0, 0, 0);
}

void perforation(cairo_t* cr, double width, double y) {
  const double dash[] = {4.0, 3.0};
  // Saving and restoring keeps the grey, the line width and the dashes away from the text drawn
  // next.
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, 0.5);
  cairo_set_dash(cr, dash, 2, 0);
  cairo_move_to(cr, 0, y);
  cairo_line_to(cr, width, y);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

std::string unknownSequenceLabel(const UnknownSequence& sequence) {
  std::string label = "?";
  for (const char byte : sequence.bytes) {
    char hex[4];
    // Without the cast, a byte such as 0x9B would be sign-extended where char is signed and print
    // as FFFFFF9B; with it, a blank, two digits and the terminator fill the four places exactly.
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(byte));
    label += hex;
  }
  return label;
}

PrintoutDrawing::PrintoutDrawing(const Paper& paper, DocumentFormat format, double dotsPerInch, int pageCount)
    : paper_(paper), stacked_(format != DocumentFormat::kPdf), sheetPoints_(paper.heightInches * kPointsPerInch) {
  const double width = paper.widthInches * kPointsPerInch;
  // Stacked sheets share one tall page: two of 11 inches make 2 x 792 = 1584 points.
  document_ = std::make_unique<CairoDocument>(format, width, stacked_ ? sheetPoints_ * pageCount : sheetPoints_,
                                              dotsPerInch);
  cairo_set_source_rgb(document_->context(), 0, 0, 0);
}

PrintoutDrawing::~PrintoutDrawing() = default;

void PrintoutDrawing::draw(const PrintedPage& page) {
  cairo_t* cr = document_->context();
  // The new page is begun before every sheet but the first, so no empty page follows the last one.
  if (!stacked_ && drawn_ > 0) document_->nextPage();
  const FontShape shape = measureFont(cr);
  // A stacked sheet is placed by its page number, not by how many were drawn: page 1 of 11-inch
  // paper starts at 792 points.
  const double pageTop = stacked_ ? page.page * sheetPoints_ : 0;
  if (stacked_ && page.page > 0) perforation(cr, paper_.widthInches * kPointsPerInch, pageTop);
  for (const StruckCharacter& c : page.characters) {
    if (c.character != ' ') strike(cr, shape, c, pageTop);
  }
  for (const UnknownSequence& sequence : page.unknown) markUnknown(cr, paper_, sequence, pageTop);
  ++drawn_;
}

std::string PrintoutDrawing::finish() { return document_->finish(); }

std::string drawPrintout(const Printout& printout, DocumentFormat format, double dotsPerInch) {
  PrintoutDrawing drawing(printout.paper, format, dotsPerInch, printout.pageCount);
  std::size_t next = 0;
  std::size_t nextUnknown = 0;
  for (int page = 0; page < printout.pageCount; ++page) {
    PrintedPage sheet;
    sheet.page = page;
    // Both lists must be ordered by page, since each index only moves forward and stops at the
    // first entry of another page. A page without entries is still drawn, which keeps blank sheets
    // in their place.
    for (; next < printout.characters.size() && printout.characters[next].page == page; ++next) {
      sheet.characters.push_back(printout.characters[next]);
    }
    for (; nextUnknown < printout.unknown.size() && printout.unknown[nextUnknown].page == page; ++nextUnknown) {
      sheet.unknown.push_back(printout.unknown[nextUnknown]);
    }
    drawing.draw(sheet);
  }
  return drawing.finish();
}

}  // namespace kartovan
