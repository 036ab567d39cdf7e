// The number grammar over arbitrary text. Checks that scanNumber stays
// within the text, gives a real the program can hold, agrees with
// parseNumber, reads its own consumed prefix the same way, and rounds
// exactly as the C library's correctly rounded strtof does (subnormal
// results becoming 0 and results from 2^127 up being an overflow).
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fields/number_grammar.h"
#include "fuzz_check.h"

namespace kartovan::fuzz {
namespace {

struct Expected {
  Real value = 0;
  bool overflow = false;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// "&H", "&O" and "&" forms: 16-bit two's complement.
Expected radixForm(std::string_view text) {
  std::size_t at = 1;
  int radix = 8;
  if (at < text.size() && (text[at] == 'H' || text[at] == 'h')) {
    radix = 16;
    ++at;
  } else if (at < text.size() && (text[at] == 'O' || text[at] == 'o')) {
    ++at;
  }
  std::uint32_t value = 0;
  bool tooBig = false;
  for (; at < text.size() && digitValue(text[at]) < radix; ++at) {
    value = value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digitValue(text[at]));
    if (value > 0xFFFF) {
      tooBig = true;
      value = 0;
    }
  }
  if (tooBig) return {0, true};
  return {static_cast<Real>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value))), false};
}

// The value of a consumed decimal number (blanks, tabs and line feeds
// already removed), through strtof.
Expected decimalForm(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::string mantissa;
  bool nonzero = false;
  for (; at < text.size() && (isDigit(text[at]) || text[at] == '.'); ++at) {
    mantissa += text[at];
    if (text[at] >= '1' && text[at] <= '9') nonzero = true;
  }
  std::string exponent;
  if (at < text.size() && std::strchr("EeDd", text[at]) != nullptr) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent += text[at++];
    for (; at < text.size() && isDigit(text[at]); ++at) exponent += text[at];
  }
  if (!nonzero) return {0, false};
  std::string full = mantissa;
  if (full == ".") return {0, false};
  if (!exponent.empty() && exponent != "+" && exponent != "-") full += "e" + exponent;
  const float magnitude = std::strtof(full.c_str(), nullptr);
  if (!(magnitude < kRealOverflowMagnitude)) return {0, true};
  if (magnitude < FLT_MIN) return {0, false};
  return {negative ? -magnitude : magnitude, false};
}

Expected expectedValue(std::string_view consumed) {
  std::string text;
  for (char c : consumed) {
    if (c != ' ' && c != '\t' && c != '\n') text += c;
  }
  if (!text.empty() && text[0] == '&') return radixForm(text);
  return decimalForm(text);
}

bool sameReal(Real a, Real b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace
}  // namespace kartovan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kartovan;
  using namespace kartovan::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const ScannedNumber number = scanNumber(text);
  FUZZ_CHECK(number.end <= text.size());
  FUZZ_CHECK(isProgramReal(number.value));
  FUZZ_CHECK(!number.overflow || number.value == 0);
  FUZZ_CHECK(!(number.value == 0 && std::signbit(number.value)));  // never a negative zero

  try {
    const Real parsed = parseNumber(text);
    FUZZ_CHECK(!number.overflow);
    FUZZ_CHECK(sameReal(parsed, number.value));
  } catch (const ProgramError& error) {
    FUZZ_CHECK(number.overflow);
    FUZZ_CHECK(error.code() == error_code::kOverflow);
  }

  // What follows the number does not change it.
  const ScannedNumber prefix = scanNumber(text.substr(0, number.end));
  FUZZ_CHECK(prefix.end == number.end);
  FUZZ_CHECK(prefix.overflow == number.overflow);
  FUZZ_CHECK(sameReal(prefix.value, number.value));

  const Expected expected = expectedValue(text.substr(0, number.end));
  FUZZ_CHECK(expected.overflow == number.overflow);
  FUZZ_CHECK(sameReal(expected.value, number.value));
  return 0;
}
