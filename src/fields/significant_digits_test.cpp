#include "fields/significant_digits.h"

#include "fields/significant_integer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace kartovan {
namespace {

std::string fastDigits(float magnitude, int count, int& exponent) {
  std::string digits(static_cast<std::size_t>(count), '?');
  exponent = roundToSignificantDigits(magnitude, count, digits.data());
  return digits;
}

std::string exactDigits(float magnitude, int count, int& exponent) {
  std::string digits(static_cast<std::size_t>(count), '?');
  exponent = roundToSignificantDigitsExactly(magnitude, count, digits.data());
  return digits;
}

struct RoundingCase {
  float magnitude;
  int count;
  const char* digits;
  int exponent;
};

TEST(SignificantDigits, RoundsTheExactDecimalValueByTheNextDigit) {
  const RoundingCase cases[] = {
      {1.0f, 7, "1000000", 1},
      {1234567.5f, 7, "1234568", 7},  // an exact half rounds up
      {1234568.5f, 7, "1234569", 7},  // also when the kept digit is even
      {108543.75f, 7, "1085438", 6},
      {9999999.0f, 7, "9999999", 7},
      {9999999.0f, 4, "1000", 8},   // the carry runs through all nines
      {9.9995f, 4, "1000", 2},      // exactly 9.99950027...
      {1.2345f, 4, "1235", 1},      // exactly 1.23450005...
      {12.125f, 4, "1213", 2},      // an exact half at the fifth digit
      {0.1f, 7, "1000000", 0},      // exactly 0.100000001490116...
      {0.1f, 9, "100000001", 0},
      {100.0f / 6.0f, 7, "1666667", 2},
      {0.00001234f, 7, "1234000", -4},  // exactly 0.0000123399995...
      // 1.36422049999237...: the eighth digit 4 decides, not a rounded 5.
      {std::bit_cast<float>(std::uint32_t{1068408519}), 7, "1364220", 1},
      {0x1p-149f, 7, "1401298", -44},  // the smallest float
      {0x1p-126f, 7, "1175494", -37},  // the smallest normal float
      {3.40282347e38f, 7, "3402823", 39},
  };
  for (const RoundingCase& c : cases) {
    const SignificantDigits fast = roundToSignificantDigits(c.magnitude, c.count);
    EXPECT_EQ(fast.digits, c.digits) << c.magnitude << " to " << c.count;
    EXPECT_EQ(fast.exponent, c.exponent) << c.magnitude << " to " << c.count;
    int exponent = 0;
    EXPECT_EQ(exactDigits(c.magnitude, c.count, exponent), c.digits) << c.magnitude << " exactly";
    EXPECT_EQ(exponent, c.exponent) << c.magnitude << " exactly";
  }
}

void expectSameAsExact(float magnitude, int count) {
  int fastExponent = 0;
  int exactExponent = 0;
  const std::string fast = fastDigits(magnitude, count, fastExponent);
  const std::string exact = exactDigits(magnitude, count, exactExponent);
  ASSERT_EQ(fast, exact) << std::hexfloat << magnitude << " to " << count;
  ASSERT_EQ(fastExponent, exactExponent) << std::hexfloat << magnitude << " to " << count;
}

TEST(SignificantDigits, AgreesWithTheExactExpansionOnRandomFloats) {
  std::mt19937 random(20240611);
  // Uniform over bit patterns: every exponent range, denormals included.
  std::uniform_int_distribution<std::uint32_t> positiveFinite(1, 0x7F7FFFFF);
  for (int i = 0; i < 200000; ++i) {
    const float magnitude = std::bit_cast<float>(positiveFinite(random));
    expectSameAsExact(magnitude, 7);
    expectSameAsExact(magnitude, 4);
    expectSameAsExact(magnitude, 1 + i % 15);
  }
}

TEST(SignificantDigits, AgreesWithTheExactExpansionOnExactHalves) {
  // m / 2^j with m odd ends in the digit 5; rounding to one digit less than
  // its full expansion makes that final 5 decide.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> mantissa(1, (1u << 24) - 1);
  std::uniform_int_distribution<int> shift(1, 8);  // keeps the expansion within 16 digits
  for (int i = 0; i < 100000; ++i) {
    const float half = std::ldexp(static_cast<float>(mantissa(random) | 1u), -shift(random));
    int exponent = 0;
    const std::string full = exactDigits(half, kMaxSignificantDigits, exponent);
    const int length = static_cast<int>(full.find_last_not_of('0')) + 1;
    if (length >= 2) expectSameAsExact(half, length - 1);
  }
}

TEST(SignificantDigits, AgreesWithTheExactExpansionAroundPowersOfTen) {
  for (int power = -45; power <= 38; ++power) {
    const float nearest = std::pow(10.0f, static_cast<float>(power));
    float below = nearest;
    float above = nearest;
    for (int step = 0; step < 8; ++step) {
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, std::numeric_limits<float>::infinity());
      for (float magnitude : {below, nearest, above}) {
        if (!(magnitude > 0) || !std::isfinite(magnitude)) continue;
        for (int count = 1; count <= 9; ++count) expectSameAsExact(magnitude, count);
      }
    }
  }
}


// The digits by the double-precision scaling, or by the exact expansion
// where the scaling cannot decide: the way that ran before the integer one.
std::uint64_t digitsByScaling(float magnitude, int count, int& exponent) {
  std::uint64_t number = 0;
  if (roundToSignificantIntegerByScaling(magnitude, count, number, exponent)) return number;
  char digits[kMaxSignificantDigits];
  exponent = roundToSignificantDigitsExactly(magnitude, count, digits);
  for (int i = 0; i < count; ++i) number = number * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  return number;
}

// Every float of [2^first, 2^(first+1)) to `count` digits by integers,
// against the scaling; the integer way must take all of them.
void expectBinadeByIntegers(int first, int count) {
  const auto low = std::bit_cast<std::uint32_t>(std::ldexp(1.0f, first));
  for (std::uint32_t bits = low; bits < low + (1u << 23); ++bits) {
    const float magnitude = std::bit_cast<float>(bits);
    std::uint64_t number = 0;
    int exponent = 0;
    ASSERT_TRUE(roundToSignificantIntegerExactly(magnitude, count, number, exponent)) << std::hexfloat << magnitude;
    int expectedExponent = 0;
    const std::uint64_t expected = digitsByScaling(magnitude, count, expectedExponent);
    ASSERT_EQ(number, expected) << std::hexfloat << magnitude << " to " << count;
    ASSERT_EQ(exponent, expectedExponent) << std::hexfloat << magnitude << " to " << count;
  }
}

TEST(SignificantDigits, IntegerWayAgreesOnEveryFloatOfSomeBinades) {
  // [8, 16) and [512, 1024) hold 10 and 1000, where the estimate of the
  // decimal exponent falls one short; [2^23, 2^24) the whole numbers on
  // both sides of 10^7 (no fraction, the carry past 9999999); [1, 2) the
  // most common scale; 2^-60 and 2^-66 long shifts, the last binade with
  // seven digits in reach of the table.
  for (const int first : {0, 3, 9, 23, -60, -66}) expectBinadeByIntegers(first, 7);
  expectBinadeByIntegers(9, 4);
  expectBinadeByIntegers(-20, 15);
}

TEST(SignificantDigits, IntegerWayAgreesOnRandomFloatsOfEveryExponent) {
  // Where it declines (large, tiny and subnormal magnitudes) the scaling
  // takes over; where it accepts it must agree with the exact expansion.
  std::mt19937 random(20261231);
  std::uniform_int_distribution<std::uint32_t> positiveFinite(1, 0x7F7FFFFF);
  long accepted = 0;
  for (int i = 0; i < 300000; ++i) {
    const float magnitude = std::bit_cast<float>(positiveFinite(random));
    const int count = 1 + i % significant_integer::kMaxCount;
    std::uint64_t number = 0;
    int exponent = 0;
    if (!roundToSignificantIntegerExactly(magnitude, count, number, exponent)) continue;
    ++accepted;
    std::string digits(static_cast<std::size_t>(count), '?');
    writeDigits(number, count, digits.data());
    int exactExponent = 0;
    ASSERT_EQ(digits, exactDigits(magnitude, count, exactExponent)) << std::hexfloat << magnitude << " to " << count;
    ASSERT_EQ(exponent, exactExponent) << std::hexfloat << magnitude << " to " << count;
  }
  EXPECT_GT(accepted, 80000);  // about a third of the exponents are in its reach
}

}  // namespace
}  // namespace kartovan
