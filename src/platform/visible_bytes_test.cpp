/*
 * One test runs both functions over all 256 byte values and checks a rule on the bytes that come
 * out; the other compares exact results for chosen bytes, among them the edges of the ranges.
 */
#include "platform/visible_bytes.h"

#include <gtest/gtest.h>

namespace kartovan {
namespace {

TEST(VisibleBytes, CellsAndTranscriptTextNeverHoldAControlByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const unsigned char b = static_cast<unsigned char>(byte);
    for (const std::string& text : {cellGlyph(b).text, transcriptText(b)}) {
      // The loop variable is unsigned because a signed char of 0x80 or above would be negative and
      // pass for a control byte below 0x20.
      for (unsigned char c : text) {
        EXPECT_FALSE(c < 0x20 || c == 0x7F) << "byte " << byte;
      }
      // Bytes of 0x80 and above occur only inside a two-byte UTF-8 sequence
      // of a Latin-1 letter, never as C1 controls.
      if (!text.empty() && static_cast<unsigned char>(text[0]) >= 0x80) {
        ASSERT_EQ(text.size(), 2u) << "byte " << byte;
        // 0xC2 leads the characters 0xA0 to 0xBF and 0xC3 those from 0xC0 to 0xFF.
        EXPECT_TRUE(text[0] == '\xC2' || text[0] == '\xC3') << "byte " << byte;
      }
    }
  }
}

TEST(VisibleBytes, GlyphsAndTranscriptForms) {
  struct Case {
    unsigned char byte;
    const char* cell;
    bool reverse;
    const char* transcript;
  };
  const Case cases[] = {
      {'A', "A", false, "A"},
      {' ', " ", false, " "},
      {'~', "~", false, "~"},
      {0x00, "@", true, "^@"},
      {0x01, "A", true, "^A"},
      {0x07, "G", true, "^G"},
      {0x0C, "L", true, "^L"},
      {0x1B, "[", true, "^["},
      {0x7F, "?", true, "^?"},
      {0x80, "?", true, "M-^@"},
      {0x9B, "?", true, "M-^["},
      {0xA0, "\u00A0", false, "\u00A0"},
      {0xE9, "\u00E9", false, "\u00E9"},
      {0xFF, "\u00FF", false, "\u00FF"},
  };
  for (const Case& c : cases) {
    const CellGlyph glyph = cellGlyph(c.byte);
    // int{} makes a failure print the byte as a number, not as a raw character.
    EXPECT_EQ(glyph.text, c.cell) << "byte " << int{c.byte};
    EXPECT_EQ(glyph.reverse, c.reverse) << "byte " << int{c.byte};
    EXPECT_EQ(transcriptText(c.byte), c.transcript) << "byte " << int{c.byte};
  }
}

}  // namespace
}  // namespace kartovan
