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
  int peek(std::size_t offset = 0);
  void skip(std::size_t count = 1) { source_.advance(count); }
  void consumeLineEnd();

  ByteSource& source_;
};

}  // namespace kartovan
