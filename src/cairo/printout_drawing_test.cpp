#include "cairo/printout_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "preview/epson_mx_printer.h"
#include "support/pdf_words.h"
#include "support/png_pixels.h"
#include "support/printed_map.h"
#include "support/scratch_directory.h"

namespace kartovan {
namespace {

const Paper kLetter = *paperNamed("letter");

// The text lines of a printer stream after its set-up (two lines: the reset
// at 1/6 inch and the line spacing, after which lines are 1/8 inch apart).
// The reset after the map is a line of its own, without ink.
std::vector<std::string> linesAfterTheSetUp(const std::string& stream) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = stream.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(stream.substr(start, end - start));
  }
  lines.erase(lines.begin(), lines.begin() + 2);
  return lines;
}

struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1;  // pixel rows and columns holding ink, inclusive
};

// The ink in the pixel rows above `rows`.
Ink inkOf(const PngPixels& pixels, int rows) {
  Ink ink;
  for (int y = 0; y < std::min(rows, pixels.height); ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      if (pixels.at(x, y) == 0xFFFFFF) continue;
      ink.left = ink.left < 0 ? x : std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = ink.top < 0 ? y : ink.top;
      ink.bottom = y;
    }
  }
  return ink;
}

// The sample map runs onto a second sheet: the ink of the first sheet is
// measured against the lines that fall on it.
TEST(PrintoutDrawing, ThePngOfAPrintedMapHasTheInkOfItsColumnsAndLines) {
  const std::string stream = printerStreamOfTheSampleMap();
  ASSERT_FALSE(stream.empty());
  const double firstLineTop = kTopMarginInches + 36 / 216.0 + 27 / 216.0;
  const std::vector<std::string> lines = linesAfterTheSetUp(stream);
  std::size_t longest = 0;
  int firstInk = -1, lastInk = -1;
  for (std::size_t i = 0; i < lines.size() && firstLineTop + static_cast<double>(i) / 8 < 11; ++i) {
    const std::size_t end = lines[i].find_last_not_of(' ');
    if (end == std::string::npos || lines[i] == "\x1B@") continue;
    longest = std::max(longest, end + 1);
    if (firstInk < 0) firstInk = static_cast<int>(i);
    lastInk = static_cast<int>(i);
  }
  ASSERT_GT(longest, 60u);
  ASSERT_GT(lastInk - firstInk, 60);

  const Printout printout = printOnPaper(stream, kLetter);
  ASSERT_EQ(printout.pageCount, 2);
  const std::string png = drawPrintout(printout, DocumentFormat::kPng, 100);
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  const PngPixels pixels = readPng(png);
  EXPECT_EQ(pixels.width, 850);
  EXPECT_EQ(pixels.height, 2 * 1100);
  const Ink ink = inkOf(pixels, 1100 - 2);  // above the perforation
  ASSERT_GE(ink.left, 0);
  // At 100 dots per inch a cell is 10 pixels wide and a line 12.5 pixels high.
  const double cell = 10, line = 12.5;
  EXPECT_NEAR(ink.left, 25, cell);  // the quarter-inch margin of letter paper
  EXPECT_NEAR(ink.right - ink.left + 1, static_cast<double>(longest) * cell, cell);
  EXPECT_NEAR(ink.bottom - ink.top + 1, (lastInk - firstInk + 1) * line, line);
  EXPECT_NEAR(ink.top, 100 * firstLineTop + firstInk * line, line);
}

TEST(PrintoutDrawing, ThePdfIsTheSheetWithEachCharacterAtItsPlace) {
  const std::string stream = printerStreamOfTheSampleMap();
  ASSERT_FALSE(stream.empty());
  const std::string pdf = drawPrintout(printOnPaper(stream, kLetter), DocumentFormat::kPdf, 0);
  ScratchDirectory dir;
  const PdfWords pdfWords = pdfWordsOf(dir.write("map.pdf", pdf));
  ASSERT_FALSE(pdfWords.html.empty()) << "pdftotext -bbox failed";
  EXPECT_NE(pdfWords.html.find("<page width=\"612.000000\" height=\"792.000000\">"), std::string::npos);

  const PdfWord* frame = pdfWords.find("^" + std::string(60, 'x') + "+");
  ASSERT_NE(frame, nullptr);
  // 62 cells of 7.2 points from the quarter-inch margin; the 60 node
  // columns between the corners measure 6 inches.
  EXPECT_NEAR(frame->xMin, 18.0, 0.05);
  EXPECT_NEAR(frame->xMax - frame->xMin, 62 * 7.2, 0.05);
  const PdfWord* heading = pdfWords.find("PANEL");
  ASSERT_NE(heading, nullptr);
  // " PANEL": one blank in, on the first line after the set-up.
  EXPECT_NEAR(heading->xMin, 18.0 + 7.2, 0.05);
  // The frame is two lines below the heading (an empty line between), 9 points apart.
  EXPECT_NEAR(frame->yMin - heading->yMin, 2 * 9.0, 0.05);
}

TEST(PrintoutDrawing, UnknownSequencesAreLabelledInTheMargin) {
  EXPECT_EQ(unknownSequenceLabel(UnknownSequence{0, 0, 5, "\x1Bz\x01"}), "? 1B 7A 01");
  const Printout out = printOnPaper("\x1B@\r\nmap\x1Bz\r\n", *paperNamed("fanfold"));
  ASSERT_EQ(out.unknown.size(), 1u);
  const std::string pdf = drawPrintout(out, DocumentFormat::kPdf, 0);
  ScratchDirectory dir;
  const PdfWords words = pdfWordsOf(dir.write("u.pdf", pdf));
  const PdfWord* label = words.find("7A");
  const PdfWord* text = words.find("map");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_LT(label->xMax, text->xMin);  // in the margin, left of the print line
  EXPECT_NEAR(label->yMax, text->yMax, 2.0);  // on the line where it arrived
}

}  // namespace
}  // namespace kartovan
