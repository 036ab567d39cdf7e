// Free-format text of a number: a sign position (blank or "-") followed by
// the digits. Reals are rounded to 7 significant digits and written in
// positional or exponent notation.
#pragma once

#include <cstddef>
#include <string>

#include "fields/real.h"

namespace kartovan {

std::string formatFree(Real value);
std::string formatFree(Integer value);

// The free-format text without the leading blank of the sign position, as
// numbers are written in record form ("-" stays).
std::string formatRecordNumber(Real value);
std::string formatRecordNumber(Integer value);

// Appends formatRecordNumber(value) to `out`; the fast path of the
// grid-save writer.
void appendRecordNumber(std::string& out, Real value);
void appendRecordNumber(std::string& out, Integer value);

// Room for the longest text of formatRecordNumber.
inline constexpr std::size_t kRecordNumberRoom = 24;

// Writes formatRecordNumber(value) at `out`, which has room for
// kRecordNumberRoom characters, and returns the end of the text.
char* putRecordNumber(char* out, Real value);
char* putRecordNumber(char* out, Integer value);

}  // namespace kartovan
