#include "dialogue/field_reader.h"

#include <cmath>
#include <string_view>

#include "dialogue/number_grammar.h"
#include "dialogue/program_error.h"

namespace kartovan {

namespace {
constexpr std::size_t kMaxTextField = 255;

bool isFieldBlank(int c) { return c == ' ' || c == '\t'; }

// The bytes of a numeric field: a field as short as numbers are stays in
// place, a longer one moves on to a string.
class NumericFieldBytes {
 public:
  void add(char c) {
    if (size_ < kShort) {
      short_[size_++] = c;
      return;
    }
    if (long_.empty()) long_.assign(short_, kShort);
    long_ += c;
    ++size_;
  }
  std::string_view text() const { return size_ <= kShort ? std::string_view(short_, size_) : std::string_view(long_); }

 private:
  static constexpr std::size_t kShort = 40;
  char short_[kShort];
  std::size_t size_ = 0;
  std::string long_;
};

}  // namespace

// One public call: it starts with nothing passed and nothing looked at, and
// at its end the source is advanced over the passed bytes, also when an
// exception ends it, just as advancing byte by byte would have left it.
class FieldReader::Pass {
 public:
  explicit Pass(FieldReader& reader) : reader_(reader) { reader_.current_ = kNotLookedAt; }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;
  ~Pass() {
    try {
      reader_.advancePassed();
    } catch (...) {
      // Only while another failure is on its way, which is the one reported.
    }
  }
  // The normal end, where a failure to advance is reported.
  void finish() { reader_.advancePassed(); }

 private:
  FieldReader& reader_;
};

void FieldReader::advancePassed() {
  const std::size_t passed = passed_;
  passed_ = 0;
  if (passed == 0) return;
  knownBlankAhead_ = passed < knownBlankAhead_ ? knownBlankAhead_ - passed : 0;
  source_.advance(passed);
}

bool FieldReader::atEnd() {
  Pass pass(*this);
  const bool end = peek() == kEnd;
  pass.finish();
  return end;
}

bool FieldReader::atEndOfData() {
  // Looks ahead without consuming: an empty line followed by more data
  // still reads as a field of 0.
  for (std::size_t offset = knownBlankAhead_;; ++offset) {
    const int c = source_.peek(offset);
    if (c == kEnd || c == kEndOfFileMark) return true;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != 0) {
      knownBlankAhead_ = offset;
      return false;
    }
  }
}

void FieldReader::consumeLineEnd() {
  // At a carriage return: it and a line feed right after it are one line end.
  skip();
  if (peek() == '\n') skip();
}

Real FieldReader::readNumber() {
  Pass pass(*this);
  while (isFieldBlank(peek()) || peek() == 0) skip();
  if (peek() == kEnd) throw ProgramError(error_code::kInputPastEnd);

  NumericFieldBytes field;
  for (;;) {
    const int c = peek();
    if (c == kEnd) break;
    if (isFieldBlank(c)) {
      while (isFieldBlank(peek())) skip();
      if (peek() == ',') {
        skip();
      } else if (peek() == '\r') {
        consumeLineEnd();
      }
      break;
    }
    if (c == ',') {
      skip();
      break;
    }
    if (c == '\r') {
      consumeLineEnd();
      break;
    }
    skip();
    if (c == '\n' || c == 0) continue;  // a lone line feed or NUL ends nothing
    field.add(static_cast<char>(c));
  }
  pass.finish();

  const ScannedNumber number = scanNumber(field.text());
  if (number.overflow) throw ProgramError(error_code::kOverflow);
  return number.value;
}

Integer FieldReader::readInteger() { return roundToInteger(readNumber()); }

std::string FieldReader::readText() {
  Pass pass(*this);
  while (peek() == ' ') skip();
  if (peek() == kEnd) throw ProgramError(error_code::kInputPastEnd);

  std::string field;
  if (peek() == '"') {
    skip();
    while (peek() != kEnd && peek() != '"' && field.size() < kMaxTextField) {
      field += static_cast<char>(peek());
      skip();
    }
    if (peek() == '"') skip();
    while (peek() == ' ') skip();
    if (peek() == ',') {
      skip();
    } else if (peek() == '\r') {
      consumeLineEnd();
    } else if (peek() == '\n') {
      skip();
    }
    pass.finish();
    return field;
  }

  while (field.size() < kMaxTextField) {
    const int c = peek();
    if (c == kEnd) break;
    if (c == ',') {
      skip();
      break;
    }
    if (c == '\r') {
      consumeLineEnd();
      break;
    }
    skip();
    if (c == '\n' || c == 0) continue;
    field += static_cast<char>(c);
  }
  pass.finish();
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

}  // namespace kartovan
