// Fields of a text file opened for reading. The file ends at its physical
// end or at the first byte 0x1A. A UTF-8 byte order mark at its start is
// skipped. A line ends at a carriage return, a line feed, or the two as a
// pair (CR LF); files made on any system read alike. Numeric fields are
// separated by blanks, tabs, a comma or a line end; text fields by a comma
// or a line end, or enclosed in double quotes.
//
// Memory stays bounded whatever the bytes: a field is looked at as it
// passes and never held longer than a text field's 255 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fields/byte_source.h"
#include "fields/real.h"

namespace kartovan {

// A numeric field as read: its value, and whether its text is no number at
// all ("NA", "-", "?", ""), which reads as 0. An empty field is no such
// text. A field in double quotes is read by what stands between them.
struct NumericField {
  Real value = 0;
  bool missing = false;
};

class FieldReader {
 public:
  // `source` stands at the start of the file.
  explicit FieldReader(ByteSource& source) : source_(source) {}

  // True when no field is left: no byte, or the next byte is 0x1A.
  bool atEnd();
  // True when only blanks, tabs, line ends and NUL bytes are left before the
  // end: the end of the data of a file of numeric fields whose editor added
  // empty lines or trailing blanks. The bytes it looks at are passed; the
  // empty numeric fields their line ends stand for are still read, so an
  // empty line followed by more data reads as a field of 0.
  bool atEndOfData();
  // Passes the lines at the start of the file that hold text but no number
  // (a header such as «x y z» or «"lat","lon","no2"»); a quoted field counts
  // as a number when its text begins with one. A line longer than
  // kLongestHeaderLine bytes is not looked at as a header. Gives the number
  // of lines passed.
  int skipHeaderLines();

  // Error 62 when the file ends before the field begins; error 6 when the
  // number is out of its kind's range.
  std::string readText();
  NumericField readNumericField();
  Real readNumber() { return readNumericField().value; }
  Integer readInteger();

  static constexpr std::size_t kLongestHeaderLine = std::size_t{64} * 1024;

  // For a caller that recognizes a form of its own in the bytes (the
  // grid-save records): the bytes from the read position, at least
  // `wanted` of them (at most kLongestLook), straight from the source's
  // buffer; at the end of the file the bytes left, then kLongestLook zeros.
  // Empty when the source does not hold them in memory or the reader holds
  // state of its own (empty fields pending). The first look passes a byte
  // order mark at the start of the file.
  std::string_view look(std::size_t wanted);
  // Passes `bytes` bytes of those look() gave.
  void pass(std::size_t bytes) {
    current_ = kNotLookedAt;
    passed_ = bytes;
    advancePassed();
  }
  static constexpr std::size_t kLongestLook = 64;

  // The source's offset of the read position; none when the source gives
  // no offsets or the reader holds state of its own (the start of the
  // file not yet passed, empty fields pending).
  std::optional<std::uint64_t> offset();
  // Moves to an offset offset() gave while reading the same bytes: the
  // reader then reads on as if it had read its way there. False, with
  // nothing changed, when the reader or the source cannot.
  bool seek(std::uint64_t offset);

 private:
  // Within one public call the bytes are looked at through the source at
  // the offset of the bytes passed over so far, and the one under the read
  // position is kept, so a byte costs one look at the source; the source is
  // advanced over the passed bytes every kAdvanceEvery bytes and when the
  // call ends, however it ends.
  class Pass;
  int peek() {
    if (current_ == kNotLookedAt) current_ = lookAhead(0);
    return current_;
  }
  // The byte `offset` places past the read position, kEnd at the end.
  int lookAhead(std::size_t offset) {
    // Nothing past the first 0x1A exists; none of the passed bytes was one.
    const int c = source_.peek(passed_ + offset);
    return c == kEndOfFileMark ? kEnd : c;
  }
  void skip() {
    current_ = kNotLookedAt;
    if (++passed_ == kAdvanceEvery) advancePassed();
  }
  void skipStartOfFile();
  // At a carriage return or a line feed: passes the line end.
  void consumeLineEnd();
  void advancePassed();
  // The length of the header line at the read position with its line end,
  // or 0 when the line there is no header line.
  std::size_t headerLineLength();

  static constexpr int kEnd = -1;
  static constexpr int kEndOfFileMark = 0x1A;
  static constexpr int kNotLookedAt = -2;
  static constexpr std::size_t kAdvanceEvery = std::size_t{16} * 1024;

  ByteSource& source_;
  std::size_t passed_ = 0;
  int current_ = kNotLookedAt;
  bool startPassed_ = false;
  // Empty numeric fields the end-of-data test passed on its way.
  std::size_t emptyFieldsAhead_ = 0;
  // The last bytes of the file, padded with zeros.
  char tail_[2 * kLongestLook] = {};
};

}  // namespace kartovan
