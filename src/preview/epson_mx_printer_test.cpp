#include "preview/epson_mx_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/printed_map.h"

namespace kartovan {
namespace {

const Paper kLetter = *paperNamed("letter");
const double kLeft = leftMarginInches(kLetter);  // 0.25 in
constexpr double kClose = 1e-9;

// The printer's set-up for 10 characters and 8 lines per inch.
const std::string kSetUp = "\x1B@\r\n\x1B\x33\x1B\r\n";
constexpr double kFirstLine = kTopMarginInches + 36 / 216.0 + 27 / 216.0;

std::string textOf(const Printout& printout) {
  std::string text;
  for (const StruckCharacter& c : printout.characters) text += c.character;
  return text;
}

TEST(EpsonMxPrinter, CharactersStandOnTheirCellsAndLinesAtTheSetSpacing) {
  const Printout out = printOnPaper(kSetUp + "AB\r\nC", kLetter);
  ASSERT_EQ(textOf(out), "ABC");
  EXPECT_TRUE(out.unknown.empty());
  EXPECT_NEAR(out.characters[0].left, kLeft, kClose);
  EXPECT_NEAR(out.characters[1].left, kLeft + 0.1, kClose);
  EXPECT_NEAR(out.characters[0].top, kFirstLine, kClose);
  EXPECT_NEAR(out.characters[2].left, kLeft, kClose);
  EXPECT_NEAR(out.characters[2].top, kFirstLine + 1 / 8.0, kClose);
  EXPECT_NEAR(out.characters[0].width, 0.1, kClose);
  EXPECT_EQ(out.pageCount, 1);
}

TEST(EpsonMxPrinter, CondensedSuperscriptAndResetModes) {
  const std::string stream("\x0F" "a\x1BS\0b\x1BS1c\x1BTd\x12" "e\x0F\x1BS\0\x1B@f", 22);
  const Printout out = printOnPaper(stream, kLetter);
  ASSERT_EQ(textOf(out), "abcdef");
  EXPECT_TRUE(out.unknown.empty());
  const auto& c = out.characters;
  EXPECT_NEAR(c[0].width, 1 / 17.16, kClose);
  EXPECT_FALSE(c[0].superscript);
  EXPECT_TRUE(c[1].superscript);
  EXPECT_TRUE(c[2].subscript && !c[2].superscript);
  EXPECT_FALSE(c[3].subscript || c[3].superscript);
  EXPECT_NEAR(c[4].width, 0.1, kClose);  // DC2 ends condensed
  EXPECT_NEAR(c[4].left, kLeft + 4 / 17.16, kClose);
  EXPECT_NEAR(c[5].width, 0.1, kClose);  // the reset ends condensed
  EXPECT_FALSE(c[5].superscript);        // and superscript
}

TEST(EpsonMxPrinter, ALineEndsByItselfAtThePrintersWidth) {
  const struct {
    std::string prefix;
    int columns;
  } cases[] = {{"", 80}, {"\x0F", 132}, {"\x0E", 40}};
  for (const auto& c : cases) {
    const Printout out = printOnPaper(c.prefix + std::string(c.columns + 1, 'x'), kLetter);
    ASSERT_EQ(out.characters.size(), static_cast<std::size_t>(c.columns + 1));
    const StruckCharacter& last = out.characters[c.columns - 1];
    const StruckCharacter& wrapped = out.characters[c.columns];
    EXPECT_NEAR(last.top, kTopMarginInches, kClose) << c.columns;
    EXPECT_NEAR(wrapped.left, kLeft, kClose) << c.columns;
    EXPECT_NEAR(wrapped.top, kTopMarginInches + 1 / 6.0, kClose) << c.columns;
  }
}

TEST(EpsonMxPrinter, PagesBreakAtTheFormLengthAndAtAFormFeed) {
  // 8 lines per inch on an 11-inch form: the line at 0.25 + 86/8 inches
  // is the first of page 2, at its top edge.
  std::string stream = "\x1B\x30";
  for (int line = 0; line < 87; ++line) stream += "L\r\n";
  Printout out = printOnPaper(stream, kLetter);
  ASSERT_EQ(out.characters.size(), 87u);
  EXPECT_EQ(out.characters[85].page, 0);
  EXPECT_NEAR(out.characters[85].top, kTopMarginInches + 85 / 8.0, kClose);
  EXPECT_EQ(out.characters[86].page, 1);
  EXPECT_NEAR(out.characters[86].top, 0, kClose);
  EXPECT_EQ(out.pageCount, 2);

  // A4 is longer; a form feed goes to the next page's first line; ESC C
  // sets a form length in inches.
  out = printOnPaper(stream, *paperNamed("a4"));
  EXPECT_EQ(out.characters[86].page, 0);
  out = printOnPaper("a\x0C" "b\x1B" "C" + std::string(1, '\0') + "\x03\x1B\x32" + std::string(18, '\n') + "c", kLetter);
  ASSERT_EQ(textOf(out), "abc");
  EXPECT_EQ(out.characters[1].page, 1);
  EXPECT_NEAR(out.characters[1].top, kTopMarginInches, kClose);
  EXPECT_EQ(out.characters[2].page, 2);  // 0.25 + 3 inches down a 3-inch form
  EXPECT_NEAR(out.characters[2].top, kTopMarginInches, kClose);
  EXPECT_EQ(out.pageCount, 3);
}

TEST(EpsonMxPrinter, UnknownBytesAreReportedWhereTheyArrivedAndTheTextGoesOn) {
  const std::string stream = "a\x01\x02" "b\r\n\x1Bz" "c\xC3\xA9\x1BS7\r\n\x1B\x33";
  const Printout out = printOnPaper(stream, kLetter);
  EXPECT_EQ(textOf(out), "abc");
  ASSERT_EQ(out.unknown.size(), 4u);
  const struct {
    std::size_t offset;
    std::string bytes;
    double top;
  } expected[] = {
      {1, "\x01\x02", kTopMarginInches},
      {6, "\x1Bz", kTopMarginInches + 1 / 6.0},
      {9, "\xC3\xA9\x1BS7", kTopMarginInches + 1 / 6.0},  // unknown bytes in a row are one report
      {16, "\x1B\x33", kTopMarginInches + 2 / 6.0},  // cut off by the end of the stream
  };
  for (std::size_t i = 0; i < out.unknown.size(); ++i) {
    EXPECT_EQ(out.unknown[i].offset, expected[i].offset) << i;
    EXPECT_EQ(out.unknown[i].bytes, expected[i].bytes) << i;
    EXPECT_NEAR(out.unknown[i].top, expected[i].top, kClose) << i;
    EXPECT_EQ(out.unknown[i].page, 0);
  }
}

// Lines of no height (ESC 3 0) give a form length in lines of none, which
// would hold the paper on one spot for ever: the sequence is reported.
TEST(EpsonMxPrinter, AFormOfLinesWithoutHeightIsRefused) {
  const Printout out = printOnPaper(std::string("\x1B\x33") + '\0' + "\x1B" "C\x05" "a\nb", kLetter);
  EXPECT_EQ(textOf(out), "ab");
  ASSERT_EQ(out.unknown.size(), 1u);
  EXPECT_EQ(out.unknown[0].bytes, "\x1B" "C\x05");
  EXPECT_EQ(out.pageCount, 1);
}

// A map of 60 columns at 10 characters and 8 lines per inch printed by the
// program: its frame's x characters, one over each node column, measure 6
// inches, and its rows follow each other 1/8 inch apart.
TEST(EpsonMxPrinter, AMapPrintedByTheProgramIsTrueToScale) {
  const std::string stream = printerStreamOfAMap();
  ASSERT_FALSE(stream.empty());
  const Printout out = printOnPaper(stream, kLetter);
  EXPECT_TRUE(out.unknown.empty());
  const std::string text = textOf(out);
  const std::size_t frame = text.find("^" + std::string(60, 'x') + "+");
  ASSERT_NE(frame, std::string::npos);
  const StruckCharacter& firstNode = out.characters[frame + 1];
  const StruckCharacter& lastNode = out.characters[frame + 60];
  EXPECT_NEAR(lastNode.left + lastNode.width - firstNode.left, 6.0, kClose);
  EXPECT_EQ(firstNode.top, lastNode.top);
  const std::size_t row1 = text.find("y=", frame);
  ASSERT_NE(row1, std::string::npos);
  const std::size_t row2 = text.find("y", row1 + 2);
  EXPECT_NEAR(out.characters[row2].top - firstNode.top, 2 / 8.0, kClose);  // frame, row 1, row 2
}

// Fed in pieces of any size, the printer hands over each sheet once it
// has moved past it, in order, and the sheets hold what the whole stream
// at once gives: sequences cut between pieces, CAN and DEL on a line, form
// feeds and lines past the form length, unknown bytes with their offsets.
TEST(EpsonMxPrinter, AStreamFedInPiecesGivesTheSameSheetsOneAtATime) {
  std::string stream = printerStreamOfAMap() + "\x1B" "C" + std::string(1, '\0') + "\x02" "ab\x18" "cd\x7F" "e\x1Bz\x0C\x0C" +
                       std::string(40, '\n') + "\x1B" "A\x0C" "tail\x01";
  const Printout whole = printOnPaper(stream, kLetter);
  ASSERT_GE(whole.pageCount, 4);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
    Printout pieces;
    int expectedPage = 0;
    std::size_t heldAtMost = 0;
    EpsonMxPrinter printer(kLetter, [&](PrintedPage&& page) {
      EXPECT_EQ(page.page, expectedPage++) << piece;
      for (const StruckCharacter& c : page.characters) EXPECT_EQ(c.page, page.page);
      heldAtMost = std::max(heldAtMost, page.characters.size());
      pieces.characters.insert(pieces.characters.end(), page.characters.begin(), page.characters.end());
      pieces.unknown.insert(pieces.unknown.end(), page.unknown.begin(), page.unknown.end());
    });
    for (std::size_t at = 0; at < stream.size(); at += piece) printer.feed(std::string_view(stream).substr(at, piece));
    EXPECT_EQ(printer.finish(), whole.pageCount) << piece;
    EXPECT_EQ(expectedPage, whole.pageCount) << piece;
    EXPECT_LT(heldAtMost, whole.characters.size()) << piece;
    ASSERT_EQ(textOf(pieces), textOf(whole)) << piece;
    for (std::size_t k = 0; k < whole.characters.size(); ++k) {
      EXPECT_EQ(pieces.characters[k].left, whole.characters[k].left);
      EXPECT_EQ(pieces.characters[k].top, whole.characters[k].top);
    }
    ASSERT_EQ(pieces.unknown.size(), whole.unknown.size()) << piece;
    for (std::size_t k = 0; k < whole.unknown.size(); ++k) {
      EXPECT_EQ(pieces.unknown[k].offset, whole.unknown[k].offset) << piece;
      EXPECT_EQ(pieces.unknown[k].bytes, whole.unknown[k].bytes) << piece;
    }
  }
}

}  // namespace
}  // namespace kartovan
