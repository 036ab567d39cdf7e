// The number grammar shared by typed answers, file fields and parseNumber:
// blanks, tabs and line feeds skipped anywhere, a sign, digits with one
// point, an "E" or "D" exponent or one of the marks "%", "!", "#", or the
// "&H", "&O" and "&" forms as 16-bit two's complement.
#pragma once

#include <cstddef>
#include <string_view>

#include "dialogue/real.h"

namespace kartovan {

struct ScannedNumber {
  Real value = 0;          // 0 when no digit was read
  std::size_t end = 0;     // index of the first character not consumed
  bool overflow = false;   // beyond the real range, or a hex/octal form over 16 bits
};

// Reads one number from the start of `text` and stops at the first
// character that cannot continue it.
ScannedNumber scanNumber(std::string_view text);

// The leading number of `text`, 0 when it does not begin with one; error 6
// when the number is out of range.
Real parseNumber(std::string_view text);

}  // namespace kartovan
