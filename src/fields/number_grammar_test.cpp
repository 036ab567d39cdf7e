#include "fields/number_grammar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fields/program_error.h"

namespace kartovan {
namespace {

struct ScanCase {
  std::string text;
  Real value;
  std::size_t end;
  bool overflow = false;
};

void expectScans(const ScanCase& c) {
  const ScannedNumber number = scanNumber(c.text);
  EXPECT_EQ(number.overflow, c.overflow) << '"' << c.text << '"';
  if (!c.overflow) {
    EXPECT_EQ(number.value, c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(number.end, c.end) << '"' << c.text << '"';
}

TEST(NumberGrammar, DecimalNumbers) {
  const ScanCase cases[] = {
      {"", 0, 0},
      {"abc", 0, 0},
      {"12", 12, 2},
      {"+12", 12, 3},
      {"-12", -12, 3},
      {"5.", 5, 2},
      {".5", 0.5f, 2},
      {"-.25", -0.25f, 4},
      {"1.5.3", 1.5f, 3},        // a second point ends the number
      {"007", 7, 3},
      {"0.000", 0, 5},
      {"-0", 0, 2},
      {"12abc", 12, 2},
      {"1,5", 1, 1},
      {" 2x", 2, 2},
      {"1 000", 1000, 5},        // blanks between digits are skipped
      {"1\t2\n3", 123, 5},       // and so are tabs and line feeds
      {"- 1 . 5", -1.5f, 7},
      {"2 ", 2, 2},              // blanks after the number are read with it
      {"2 \t,", 2, 3},
      {"   ", 0, 3},
      {"16.666666", 16.666666f, 9},
      {"0.1", 0.1f, 3},
  };
  for (const ScanCase& c : cases) expectScans(c);
  EXPECT_FALSE(std::signbit(scanNumber("-0").value));
}

TEST(NumberGrammar, ExponentsAndMarks) {
  const ScanCase cases[] = {
      {"1E3", 1000, 3},
      {"1e3", 1000, 3},
      {"1D3", 1000, 3},
      {"1d-3", 0.001f, 4},
      {"2.5E+2", 250, 6},
      {"1E 0 2", 100, 6},        // blanks inside the exponent too
      {"1E", 1, 2},              // an exponent without digits leaves the number as it is
      {"1E+", 1, 3},
      {"1E-x", 1, 3},
      {"E5", 0, 0},              // an exponent needs a number in front
      {"5%", 5, 2},
      {"2.5!", 2.5f, 4},
      {"7#", 7, 2},
      {"7#1", 7, 2},
      {"%", 0, 0},
      {"1E5#", 100000, 3},       // a mark stands instead of an exponent, not after it
      {"1E-50", 0, 5},           // too small for a real
      {"1E-38", 0, 5},           // below the smallest normal real
      {"1.2E-38", 1.2e-38f, 7},
      {"0E99999999999", 0, 13},
      {"1E-99999999999", 0, 14},
  };
  for (const ScanCase& c : cases) expectScans(c);
}

TEST(NumberGrammar, RoundsAnyNumberOfDigitsCorrectly) {
  // 16777217 lies halfway between two floats; the digits behind decide.
  EXPECT_EQ(scanNumber("16777217").value, 16777216.0f);
  EXPECT_EQ(scanNumber("16777217.000000000000000000001").value, 16777218.0f);
  EXPECT_EQ(scanNumber("16777219").value, 16777220.0f);
  const std::string manyDigits = "0." + std::string(300, '3');
  EXPECT_EQ(scanNumber(manyDigits).value, 1.0f / 3.0f);
  EXPECT_EQ(scanNumber(manyDigits).end, manyDigits.size());
  // 200 digits in front of the point, a sticky digit far behind the kept ones.
  const std::string longHalf = "16777217" + std::string(200, '0') + "1E-201";
  EXPECT_EQ(scanNumber(longHalf).value, 16777218.0f);
  EXPECT_EQ(scanNumber("123456789").value, 123456792.0f);
  EXPECT_EQ(scanNumber(".000000000000000000001").value, 1e-21f);
}

TEST(NumberGrammar, RealOverflowStartsAt2To127) {
  const ScanCase cases[] = {
      {"1E39", 0, 4, true},
      {"-1E39", 0, 5, true},
      {"1.701411E38", 1.701411e38f, 11},
      {"1.7014118E38", 0, 12, true},  // rounds to 2^127
      {"3.4028235E38", 0, 12, true},  // the largest float lies beyond the range
      {"1E99999999999", 0, 13, true},
      {std::string(60, '9'), 0, 60, true},
  };
  for (const ScanCase& c : cases) expectScans(c);
}

TEST(NumberGrammar, HexadecimalAndOctalForms) {
  const ScanCase cases[] = {
      {"&H10", 16, 4},
      {"&hff", 255, 4},
      {"&H7FFF", 32767, 6},
      {"&HFFFF", -1, 6},
      {"&H8000", -32768, 6},
      {"&H0000FFFF", -1, 10},      // leading zeros add no bits
      {"&H10000", 0, 7, true},     // 17 bits
      {"&HFFFFFFFFFFFF", 0, 14, true},
      {"&O17", 15, 4},
      {"&o17", 15, 4},
      {"&17", 15, 3},
      {"&177777", -1, 7},
      {"&200000", 0, 7, true},
      {"&18", 1, 2},               // 8 is no octal digit
      {"&H1G", 1, 3},
      {"& H 1 F", 31, 7},
      {"&H", 0, 2},
      {"&", 0, 1},
  };
  for (const ScanCase& c : cases) expectScans(c);
}

TEST(NumberGrammar, ParseNumberIgnoresTheRestAndRaisesOverflow) {
  EXPECT_EQ(parseNumber(""), 0);
  EXPECT_EQ(parseNumber("abc"), 0);
  EXPECT_EQ(parseNumber(" 2x"), 2);
  EXPECT_EQ(parseNumber("-1.5,7"), -1.5f);
  EXPECT_EQ(parseNumber("&HFFFF"), -1);
  for (const char* text : {"1E39", "&H10000"}) {
    try {
      parseNumber(text);
      ADD_FAILURE() << text << " did not overflow";
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.code(), error_code::kOverflow) << text;
    }
  }
}

}  // namespace
}  // namespace kartovan

namespace kartovan {
namespace {

TEST(NumberGrammarExponent, ALongRunOfLeadingZerosIsMadeUpByTheExponent) {
  const std::string text = "0." + std::string(1000000, '0') + "1E1000001";
  EXPECT_EQ(parseNumber(text), 1.0f);
}

}  // namespace
}  // namespace kartovan
