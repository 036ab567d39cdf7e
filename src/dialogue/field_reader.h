// Fields of a text file opened for reading. The file ends at its physical
// end or at the first byte 0x1A. Numeric fields are separated by blanks,
// tabs, a comma or a line end; text fields by a comma or a line end, or
// enclosed in double quotes.
#pragma once

#include <string>

#include "dialogue/byte_source.h"
#include "dialogue/real.h"

namespace kartovan {

class FieldReader {
 public:
  explicit FieldReader(ByteSource& source) : source_(source) {}

  // True when no byte is left or the next byte is 0x1A.
  bool atEnd();
  // True when only blanks, tabs, carriage returns, line feeds and NUL bytes
  // are left before the end: the end of the data of a control point file
  // whose editor added empty lines or trailing blanks.
  bool atEndOfData();

  // Error 62 when the file ends before the field begins; error 6 when the
  // number is out of its kind's range.
  std::string readText();
  Real readNumber();
  Integer readInteger();

 private:
  // Within one public call the bytes are looked at through the source at
  // the offset of the bytes passed over so far, and the one under the read
  // position is kept, so a byte costs one look at the source; the source is
  // advanced over the passed bytes once, when the call ends, however it ends.
  class Pass;
  int peek() {
    if (current_ == kNotLookedAt) {
      // Nothing past the first 0x1A exists; none of the passed bytes was one.
      const int c = source_.peek(passed_);
      current_ = c == kEndOfFileMark ? kEnd : c;
    }
    return current_;
  }
  void skip() {
    ++passed_;
    current_ = kNotLookedAt;
  }
  void consumeLineEnd();
  void advancePassed();

  static constexpr int kEnd = -1;
  static constexpr int kEndOfFileMark = 0x1A;
  static constexpr int kNotLookedAt = -2;

  ByteSource& source_;
  std::size_t passed_ = 0;
  int current_ = kNotLookedAt;
  // Bytes ahead of the read position already known to be blanks or line
  // ends, so the end-of-data test does not scan them again for every point.
  std::size_t knownBlankAhead_ = 0;
};

}  // namespace kartovan
