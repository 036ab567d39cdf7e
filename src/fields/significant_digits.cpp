#include "fields/significant_digits.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fields/significant_integer.h"

namespace kartovan {

namespace {

// Powers of ten that double precision holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;

// Digit counts whose scaled values stay well inside double's exact integers.
constexpr int kMaxFastCount = significant_integer::kMaxCount;

constexpr int kMaxExactFloatScale = 12;

// value x 10^power beyond the powers double holds exactly: several steps.
[[gnu::noinline]] double scaleByFarPowerOfTen(double value, int power, int& roundings) {
  roundings = 0;
  for (; power > kMaxExactPower; power -= kMaxExactPower, ++roundings) value *= 1e22;
  for (; power < -kMaxExactPower; power += kMaxExactPower, ++roundings) value /= 1e22;
  if (power > 0) {
    value *= kExactPowers[power];
    ++roundings;
  } else if (power < 0) {
    value /= kExactPowers[-power];
    ++roundings;
  }
  return value;
}

// value x 10^power, for a value that is a float; `roundings` counts the rounded operations, each of
// which adds at most half an ulp of relative error.
inline double scaleByPowerOfTen(double value, int power, int& roundings) {
  if (power >= 0 && power <= kMaxExactPower) {  // the common case: one step
    // A float's 24-bit mantissa times 5^power (2^power only moves the
    // exponent) fits double's 53 bits while 5^power < 2^29: exact.
    roundings = power <= kMaxExactFloatScale ? 0 : 1;
    return value * kExactPowers[power];
  }
  if (power < 0 && power >= -kMaxExactPower) {
    roundings = 1;
    return value / kExactPowers[-power];
  }
  return scaleByFarPowerOfTen(value, power, roundings);
}

using significant_integer::floorLog10OfPowerOfTwo;

}  // namespace

// Scales the magnitude in double precision so that `count` digits stand in
// front of the point and rounds by the fraction. The float is exact in
// double, and the scaling errs by a few ulps at most; when the fraction lies
// too close to one half for that error to be ruled out, it gives up (false)
// and the exact expansion decides.
bool roundToSignificantIntegerByScaling(float magnitude, int count, std::uint64_t& number, int& exponent) {
  if (count > kMaxFastCount) return false;
  const double value = magnitude;
  // value lies in [2^(b-1), 2^b): b from the float's exponent field, for a
  // subnormal from the double's.
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  int binaryExponent = static_cast<int>(bits >> 23) - 126;
  if ((bits >> 23) == 0) std::frexp(value, &binaryExponent);
  // floor(log10(value)) is this estimate or one more.
  int decimal = floorLog10OfPowerOfTwo(binaryExponent - 1);

  int roundings = 0;
  double scaled = scaleByPowerOfTen(value, count - 1 - decimal, roundings);
  if (scaled >= kExactPowers[count]) {
    ++decimal;
    scaled = scaleByPowerOfTen(value, count - 1 - decimal, roundings);
  }
  // `scaled` now lies in [10^(count-1), 10^count) up to the scaling error;
  // a value just outside still rounds to the right digits below.
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;  // exact: scaled < 2^52
  if (roundings > 0 && std::fabs(fraction - 0.5) <= roundings * scaled * 0x1p-52) return false;

  number = static_cast<std::uint64_t>(whole) + (fraction >= 0.5 ? 1 : 0);
  const auto limit = static_cast<std::uint64_t>(kExactPowers[count]);
  if (number >= limit) {  // the carry ran through all nines
    number = limit / 10;
    ++decimal;
  }
  exponent = decimal + 1;
  return true;
}

bool roundToSignificantInteger(float magnitude, int count, std::uint64_t& number, int& exponent) {
  return roundToSignificantIntegerExactly(magnitude, count, number, exponent) ||
         roundToSignificantIntegerByScaling(magnitude, count, number, exponent);
}

namespace {

template <class Unsigned>
void writeDigitsOf(Unsigned number, int count, char* digits) {
  int i = count;
  for (; i >= 2; i -= 2) {
    std::memcpy(digits + i - 2, digitPair(static_cast<unsigned>(number % 100)), 2);
    number /= 100;
  }
  if (i == 1) digits[0] = static_cast<char>('0' + number % 10);
}

}  // namespace

void writeDigits(std::uint64_t number, int count, char* digits) {
  // Division by a constant is cheaper on 32 bits.
  if (number <= UINT32_MAX) {
    writeDigitsOf(static_cast<std::uint32_t>(number), count, digits);
  } else {
    writeDigitsOf(number, count, digits);
  }
}

int roundToSignificantDigitsExactly(float magnitude, int count, char* digits) {
  // 121 significant digits hold every float's exact decimal value, so the
  // conversion itself never rounds. Layout: d.ddd...de+XX.
  char text[kMaxSignificantDigits + 16];
  std::snprintf(text, sizeof text, "%.*e", kMaxSignificantDigits, static_cast<double>(magnitude));
  const auto digitAt = [&](int index) { return index == 0 ? text[0] : text[index + 1]; };
  int exponent = std::atoi(text + kMaxSignificantDigits + 3) + 1;

  for (int i = 0; i < count; ++i) digits[i] = digitAt(i);
  if (digitAt(count) >= '5') {
    int i = count - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }
  return exponent;
}

int roundToSignificantDigits(float magnitude, int count, char* digits) {
  std::uint64_t number = 0;
  int exponent = 0;
  if (!roundToSignificantInteger(magnitude, count, number, exponent)) {
    return roundToSignificantDigitsExactly(magnitude, count, digits);
  }
  writeDigits(number, count, digits);
  return exponent;
}

SignificantDigits roundToSignificantDigits(float magnitude, int count) {
  SignificantDigits result;
  result.digits.resize(static_cast<std::size_t>(count));
  result.exponent = roundToSignificantDigits(magnitude, count, result.digits.data());
  return result;
}

}  // namespace kartovan
