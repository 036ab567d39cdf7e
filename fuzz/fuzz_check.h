// What the fuzz targets share: a check that aborts with a message (so
// libFuzzer keeps the input that broke the rule), the set of error codes the
// program raises, and tests for the texts of a NaN or an infinity.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fields/program_error.h"
#include "fields/real.h"

namespace kartovan::fuzz {

[[noreturn]] inline void fail(const char* file, int line, const char* rule) {
  std::fprintf(stderr, "%s:%d: broken rule: %s\n", file, line, rule);
  std::abort();
}

#define FUZZ_CHECK(condition)                                            \
  do {                                                                   \
    if (!(condition)) ::kartovan::fuzz::fail(__FILE__, __LINE__, #condition); \
  } while (false)

// Every code of the error table and the others the program's parts raise.
inline bool isProgramErrorCode(int code) {
  using namespace error_code;
  constexpr int kCodes[] = {kIllegalFunctionCall, kOverflow,      kDivisionByZero, kDeviceTimeout,
                            kDeviceFault,         kOutOfPaper,    kBadFileName,    kFileNotFound,
                            kDeviceIoError,       kDiskFull,      kInputPastEnd,   kTooManyFiles,
                            kDeviceUnavailable,   kDiskWriteProtected, kDiskNotReady, kDiskMediaError};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// A real as the program may hold it: finite and below 2^127 in magnitude.
inline bool isProgramReal(Real value) { return std::isfinite(value) && std::fabs(value) < kRealOverflowMagnitude; }

// True when `text` holds "inf" or "nan" in any case, the way a formatter
// would spell a value that should never exist.
inline bool mentionsNonFinite(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("inf") != std::string::npos || lower.find("nan") != std::string::npos;
}

// `text` with every occurrence of `part` blotted out by a control byte, so
// that a title typed by someone else, which may spell anything, is not read
// as a number's text and no new word forms across the gap.
inline std::string without(const std::string& text, std::string_view part) {
  if (part.empty()) return text;
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, from)) {
    result.append(text, from, at - from);
    result += '\x01';
    from = at + part.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

}  // namespace kartovan::fuzz
