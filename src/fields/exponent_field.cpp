#include "fields/exponent_field.h"

#include <cmath>

#include "fields/significant_digits.h"

namespace kartovan {

namespace {
constexpr int kFieldDigits = 4;
}

std::string formatExponentField(Real value) {
  if (value == 0) return " 0.000E+00";

  char digits[kFieldDigits];
  // One digit in front of the point: the field's exponent is one less than
  // that of 0.D x 10^point.
  const int exponent = roundToSignificantDigits(std::fabs(value), kFieldDigits, digits) - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;

  std::string field(10, ' ');
  field[0] = value < 0 ? '-' : ' ';
  field[1] = digits[0];
  field[2] = '.';
  field[3] = digits[1];
  field[4] = digits[2];
  field[5] = digits[3];
  field[6] = 'E';
  field[7] = exponent < 0 ? '-' : '+';
  field[8] = static_cast<char>('0' + magnitude / 10);
  field[9] = static_cast<char>('0' + magnitude % 10);
  return field;
}

}  // namespace kartovan
