/*
 * Checks the text of reals and integers in its spaced, printed-item and record forms. Hand-written
 * tables fix the expected text at the boundaries between the notations. Beyond the tables, reals
 * are compared with a reference that lays out seven digits one character at a time and takes its
 * digit routine as a function pointer. Sampled values use the exact expansion for those digits,
 * and whole binades use the double-precision scaling. Integers are compared with std::to_string
 * over the 16-bit range.
 */
#include "fields/free_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "dialogue/recording_channel.h"
#include "fields/significant_digits.h"

namespace kartovan {
namespace {

struct RealCase {
  Real value;
  // Expected text with its sign position, so a number without a minus begins with a blank.
  const char* free;
};

std::string printedItem(Real value) {
  // A fresh channel for each call, so its bytes hold this one item and nothing printed before.
  RecordingChannel channel(80);
  channel.printNumber(value);
  return channel.bytes();
}

TEST(FreeFormat, RealsInTheThreeForms) {
  // The quotient of two Reals is about 16.666666, which seven digits round up to 16.66667.
  const Real hundred = 100;
  const Real six = 6;
  const RealCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {-1.5f, "-1.5"},
      {1234567.0f, " 1234567"},
      {12345678.0f, " 1.234568E+07"},
      {0.001f, " .001"},
      {-0.25f, "-.25"},
      {hundred / six, " 16.66667"},
      {0.0000001f, " .0000001"},
      {0.00000012f, " 1.2E-07"},
      {1e32f, " 1E+32"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {0.00001234f, " 1.234E-05"},
      {0.01f, " .01"},     // exactly 0.00999999977...: the carry runs through the nines
      {1e11f, " 1E+11"},   // exactly 99999997952
      {1234.567f, " 1234.567"},
      {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"},  // an eighth place behind the point
      {1200000.0f, " 1200000"},
      {-1e-30f, "-1E-30"},
      {FLT_MAX, " 3.402823E+38"},
      {FLT_MIN, " 1.175494E-38"},
      {0x1p-149f, " 1.401298E-45"},
  };
  for (const RealCase& c : cases) EXPECT_EQ(formatFree(c.value), c.free) << c.value;
}

TEST(FreeFormat, RealsAsItemsAndRecordFields) {
  const Real hundred = 100;
  const Real six = 6;
  struct Case {
    Real value;
    const char* item;
    const char* record;
  };
  // The item text keeps the sign position and gains a blank behind the number; the record text has
  // neither blank.
  const Case cases[] = {
      {0.0f, " 0 ", "0"},
      {1.0f, " 1 ", "1"},
      {-1.5f, "-1.5 ", "-1.5"},
      {1234567.0f, " 1234567 ", "1234567"},
      {12345678.0f, " 1.234568E+07 ", "1.234568E+07"},
      {0.001f, " .001 ", ".001"},
      {-0.25f, "-.25 ", "-.25"},
      {hundred / six, " 16.66667 ", "16.66667"},
      {0.0000001f, " .0000001 ", ".0000001"},
      {0.00000012f, " 1.2E-07 ", "1.2E-07"},
      {1e32f, " 1E+32 ", "1E+32"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printedItem(c.value), c.item) << c.value;
    EXPECT_EQ(formatRecordNumber(c.value), c.record) << c.value;
    // Text already in the string must survive the append.
    std::string appended = "x,";
    appendRecordNumber(appended, c.value);
    EXPECT_EQ(appended, std::string("x,") + c.record) << c.value;
  }
}

// Seven digits of a magnitude into `digits`, returning the exponent.
using SevenDigitsOf = int (*)(float magnitude, char* digits);

// The seven digits by the double-precision scaling, the exact expansion
// deciding where it cannot: the way the writer took before the integer one.
int digitsByScaling(float magnitude, char* digits) {
  std::uint64_t number = 0;
  int exponent = 0;
  // On false `number` is not used: the exact expansion fills `digits` itself and returns the
  // exponent.
  if (!roundToSignificantIntegerByScaling(magnitude, 7, number, exponent)) {
    return roundToSignificantDigitsExactly(magnitude, 7, digits);
  }
  writeDigits(number, 7, digits);
  return exponent;
}

// Fixes the digit count at 7 so that the exact expansion fits SevenDigitsOf.
int exactDigits(float magnitude, char* digits) { return roundToSignificantDigitsExactly(magnitude, 7, digits); }

// The record text built the plain way: the seven digits of the exact
// expansion (or of `digitsOf`), trailing zeros dropped, laid out one
// character at a time.
std::string plainRecordText(Real value, SevenDigitsOf digitsOf = exactDigits) {
  // Negative zero compares equal to 0 too, so it gets no sign. The digit routines below only see
  // nonzero magnitudes.
  if (value == 0) return "0";
  std::string text = value < 0 ? "-" : "";
  // A place the digit routine leaves unwritten stays "?" and shows up in the comparison.
  std::string digits(7, '?');
  const int point = digitsOf(std::fabs(value), digits.data());
  // The first digit of a nonzero number is not 0, so at least one digit stays: 1200000 leaves
  // "12".
  digits.erase(digits.find_last_not_of('0') + 1);
  const int count = static_cast<int>(digits.size());
  // point - count is the power of ten of the last digit. For .0000001 it is -6 - 1 = -7, still
  // positional; for .01234567 it is -1 - 7 = -8, which takes an exponent.
  if (point - count >= -7 && point <= 7) {
    if (point >= count) return text + digits + std::string(static_cast<std::size_t>(point - count), '0');
    if (point > 0) return text + digits.substr(0, point) + "." + digits.substr(point);
    // A point of -2 with the digit "1" gives two zeros: ".001".
    return text + "." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  }
  text += digits[0];
  if (count > 1) text += "." + digits.substr(1);
  // The digits stand for 0.D x 10^point, and moving the point behind the first digit lowers the
  // power by one: 12345678 has point 8 and ends in E+07.
  const int exponent = point - 1;
  text += exponent < 0 ? "E-" : "E+";
  text += static_cast<char>('0' + std::abs(exponent) / 10);
  text += static_cast<char>('0' + std::abs(exponent) % 10);
  return text;
}

TEST(FreeFormat, RealsAgreeWithThePlainLayoutOfTheExactDigits) {
  // Every exponent (uniform over the bit patterns), then values with each
  // count of trailing zeros at each position of the point.
  std::mt19937 random(20261222);
  // 0x7F7FFFFF is the bit pattern of FLT_MAX, so zero and subnormals are drawn but infinities and
  // NaNs are not.
  std::uniform_int_distribution<std::uint32_t> finite(0, 0x7F7FFFFF);
  for (int i = 0; i < 300000; ++i) {
    const Real value = std::bit_cast<Real>(finite(random) | (i % 2 == 0 ? 0u : 0x80000000u));
    ASSERT_EQ(formatRecordNumber(value), plainRecordText(value)) << std::hexfloat << value;
  }
  std::uniform_int_distribution<int> digits(1000000, 9999999);
  for (int zeros = 0; zeros <= 6; ++zeros) {
    for (int power = -16; power <= 10; ++power) {
      for (int i = 0; i < 50; ++i) {
        int whole = digits(random);
        // Dividing and multiplying back clears the last digits: with three zeros 1234567 becomes
        // 1234000.
        for (int z = 0; z < zeros; ++z) whole /= 10;
        for (int z = 0; z < zeros; ++z) whole *= 10;
        // `whole` has seven digits, so taking 7 off the power puts the point at `power`: 1234000
        // with power 2 gives 12.34.
        const Real value = static_cast<Real>(whole * std::pow(10.0, power - 7));
        ASSERT_EQ(formatRecordNumber(value), plainRecordText(value)) << std::hexfloat << value;
      }
    }
  }
}

TEST(FreeFormat, RealsAgreeWithThePlainLayoutOnEveryFloatOfSomeBinades) {
  // Both signs of [8, 16) (the estimate of the point one short at 10),
  // [512, 1024) (grid values, and 1000) and [2^23, 2^24) (whole numbers,
  // positional up to 9999999 and in exponent form from 10^7).
  for (const int first : {3, 9, 23}) {
    const auto low = std::bit_cast<std::uint32_t>(std::ldexp(1.0f, first));
    // The floats of one binade have consecutive bit patterns, 2^23 of them, so counting up from
    // its lowest value reaches each one.
    for (std::uint32_t bits = low; bits < low + (1u << 23); ++bits) {
      for (const std::uint32_t sign : {0u, 0x80000000u}) {
        const Real value = std::bit_cast<Real>(bits | sign);
        ASSERT_EQ(formatRecordNumber(value), plainRecordText(value, digitsByScaling)) << std::hexfloat << value;
      }
    }
  }
}

TEST(FreeFormat, Integers) {
  struct Case {
    Integer value;
    const char* free;
    const char* record;
  };
  // The rows sit on both sides of the changes in digit count, where writeInteger switches between
  // its one-, two- and four-digit branches and the general one.
  const Case cases[] = {
      {0, " 0", "0"},
      {25, " 25", "25"},
      {-7, "-7", "-7"},
      {32767, " 32767", "32767"},
      {-32768, "-32768", "-32768"},
      {9, " 9", "9"},
      {10, " 10", "10"},
      {9999, " 9999", "9999"},
      {10000, " 10000", "10000"},
      {-10000, "-10000", "-10000"},
      {99, " 99", "99"},
      {100, " 100", "100"},
      {-99, "-99", "-99"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatFree(c.value), c.free) << c.value;
    EXPECT_EQ(formatRecordNumber(c.value), c.record) << c.value;
    std::string appended = "\"a\",";
    appendRecordNumber(appended, c.value);
    EXPECT_EQ(appended, std::string("\"a\",") + c.record) << c.value;
  }
  // The counter is an int so that it can pass 32767 and end the loop.
  for (int value = -32768; value <= 32767; ++value) {
    ASSERT_EQ(formatRecordNumber(static_cast<Integer>(value)), std::to_string(value));
  }
  RecordingChannel channel(80);
  channel.printNumber(Integer{25});
  EXPECT_EQ(channel.bytes(), " 25 ");
}

}  // namespace
}  // namespace kartovan
