#include "dialogue/free_format.h"

#include <cmath>
#include <cstddef>

#include "dialogue/significant_digits.h"

namespace kartovan {

namespace {

constexpr int kRealDigits = 7;
// Positional notation holds at most this many digits in front of the
// point and this many places behind it.
constexpr int kMaxPositionalPlaces = 7;
// Longest text: "-", 7 digits, ".", "E", sign and two exponent digits.
constexpr std::size_t kTextRoom = kRecordNumberRoom;

char* writeInteger(int value, char* out) {
  unsigned magnitude = value < 0 ? static_cast<unsigned>(-value) : static_cast<unsigned>(value);
  if (value < 0) *out++ = '-';
  char reversed[8];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) *out++ = reversed[--count];
  return out;
}

char* fill(char* out, char c, int count) {
  for (int i = 0; i < count; ++i) *out++ = c;
  return out;
}

char* copy(char* out, const char* from, int count) {
  for (int i = 0; i < count; ++i) *out++ = from[i];
  return out;
}

// The text of a real without the blank of the sign position.
char* writeReal(Real value, char* out) {
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  if (value < 0) *out++ = '-';

  char digits[kRealDigits];
  // The magnitude is 0.D x 10^point: `point` digits stand in front of the
  // decimal point in positional notation.
  const int point = roundToSignificantDigits(std::fabs(value), kRealDigits, digits);
  int count = kRealDigits;
  while (count > 1 && digits[count - 1] == '0') --count;
  const int lastPlace = point - count;  // the power of ten of the last digit

  if (lastPlace >= -kMaxPositionalPlaces && point <= kMaxPositionalPlaces) {
    if (point >= count) {
      out = copy(out, digits, count);
      return fill(out, '0', point - count);
    }
    if (point > 0) {
      out = copy(out, digits, point);
      *out++ = '.';
      return copy(out, digits + point, count - point);
    }
    *out++ = '.';
    out = fill(out, '0', -point);
    return copy(out, digits, count);
  }

  *out++ = digits[0];
  if (count > 1) {
    *out++ = '.';
    out = copy(out, digits + 1, count - 1);
  }
  // A float's decimal exponent lies between -45 and 38: two digits hold it.
  const int exponent = point - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  *out++ = static_cast<char>('0' + magnitude / 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

// Prefixes the sign blank unless the text begins with "-".
std::string withSignPosition(const char* text, const char* end) {
  if (*text == '-') return std::string(text, end);
  std::string result(1, ' ');
  result.append(text, end);
  return result;
}

}  // namespace

std::string formatFree(Real value) {
  char text[kTextRoom];
  return withSignPosition(text, writeReal(value, text));
}

std::string formatFree(Integer value) {
  char text[kTextRoom];
  return withSignPosition(text, writeInteger(value, text));
}

std::string formatRecordNumber(Real value) {
  char text[kTextRoom];
  return std::string(text, writeReal(value, text));
}

std::string formatRecordNumber(Integer value) {
  char text[kTextRoom];
  return std::string(text, writeInteger(value, text));
}

void appendRecordNumber(std::string& out, Real value) {
  char text[kTextRoom];
  out.append(text, writeReal(value, text));
}

void appendRecordNumber(std::string& out, Integer value) {
  char text[kTextRoom];
  out.append(text, writeInteger(value, text));
}

char* putRecordNumber(char* out, Real value) { return writeReal(value, out); }

char* putRecordNumber(char* out, Integer value) { return writeInteger(value, out); }

}  // namespace kartovan
