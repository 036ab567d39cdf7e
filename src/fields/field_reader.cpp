#include "fields/field_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "fields/number_grammar.h"
#include "fields/program_error.h"

namespace kartovan {

namespace {
constexpr std::size_t kMaxTextField = 255;

bool isFieldBlank(int c) { return c == ' ' || c == '\t'; }
bool isLineEnd(int c) { return c == '\r' || c == '\n'; }
// Blanks, tabs and NUL bytes in front of a numeric field.
bool isPassedBeforeNumber(int c) { return isFieldBlank(c) || c == 0; }

constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

}  // namespace

// One public call: it starts with nothing looked at, and at its end the
// source is advanced over the passed bytes, also when an exception ends it,
// just as advancing byte by byte would have left it. The first call of a
// reader passes a byte order mark at the start of the file.
class FieldReader::Pass {
 public:
  explicit Pass(FieldReader& reader) : reader_(reader) {
    reader_.current_ = kNotLookedAt;
    if (!reader_.startPassed_) reader_.skipStartOfFile();
  }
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

void FieldReader::skipStartOfFile() {
  std::size_t matched = 0;
  while (matched < sizeof kByteOrderMark && source_.peek(matched) == kByteOrderMark[matched]) ++matched;
  if (matched == sizeof kByteOrderMark) passed_ = matched;
  startPassed_ = true;
}

void FieldReader::advancePassed() {
  const std::size_t passed = passed_;
  passed_ = 0;
  if (passed != 0) source_.advance(passed);
}

bool FieldReader::atEnd() {
  if (emptyFieldsAhead_ > 0) return false;
  Pass pass(*this);
  const bool end = peek() == kEnd;
  pass.finish();
  return end;
}

bool FieldReader::atEndOfData() {
  Pass pass(*this);
  for (;;) {
    const int c = peek();
    if (c == kEnd) break;
    if (isPassedBeforeNumber(c)) {
      skip();
    } else if (isLineEnd(c)) {
      consumeLineEnd();
      ++emptyFieldsAhead_;
    } else {
      pass.finish();
      return false;
    }
  }
  pass.finish();
  return true;
}

void FieldReader::consumeLineEnd() {
  // A carriage return and a line feed right after it are one line end.
  const bool carriageReturn = peek() == '\r';
  skip();
  if (carriageReturn && peek() == '\n') skip();
}

std::size_t FieldReader::headerLineLength() {
  bool sawText = false;
  std::size_t at = 0;
  for (;;) {
    if (at > kLongestHeaderLine) return 0;
    int c = lookAhead(at);
    if (c == kEnd) return sawText ? at : 0;
    if (c == '\n') return sawText ? at + 1 : 0;
    if (c == '\r') return sawText ? at + (lookAhead(at + 1) == '\n' ? 2 : 1) : 0;
    if (isPassedBeforeNumber(c) || c == ',') {
      ++at;
      continue;
    }
    // One field: its text, or the text between its double quotes, must not
    // begin with a number.
    NumberScanner number;
    bool scanning = true;
    if (c == '"') {
      for (++at; at <= kLongestHeaderLine; ++at) {
        c = lookAhead(at);
        if (c == kEnd) break;
        if (c == '"') {
          ++at;
          break;
        }
        scanning = scanning && number.take(static_cast<char>(c));
      }
      scanning = false;
    }
    for (; at <= kLongestHeaderLine; ++at) {
      c = lookAhead(at);
      if (c == kEnd || isFieldBlank(c) || c == ',' || isLineEnd(c)) break;
      if (c != 0) scanning = scanning && number.take(static_cast<char>(c));
    }
    if (number.result().digits) return 0;
    sawText = true;
  }
}

int FieldReader::skipHeaderLines() {
  Pass pass(*this);
  int lines = 0;
  if (emptyFieldsAhead_ == 0) {
    for (;;) {
      // Each line is looked at from the source's own position, so the
      // look-ahead never reaches beyond one header line's length.
      advancePassed();
      std::size_t length = headerLineLength();
      if (length == 0) break;
      for (; length > 0; --length) skip();
      ++lines;
    }
  }
  pass.finish();
  return lines;
}

NumericField FieldReader::readNumericField() {
  if (emptyFieldsAhead_ > 0) {
    --emptyFieldsAhead_;
    return {};
  }
  Pass pass(*this);
  while (isPassedBeforeNumber(peek())) skip();
  if (peek() == kEnd) throw ProgramError(error_code::kInputPastEnd);

  NumberScanner number;
  bool scanning = true;
  bool empty = true;
  if (peek() == '"') {
    // A number in double quotes, as spreadsheets write every field: the
    // text up to the closing quote (or the line end) is the number, and the
    // field then goes on as any other.
    skip();
    empty = false;
    for (int c = peek(); c != kEnd && c != '"' && !isLineEnd(c); c = peek()) {
      skip();
      if (c != 0) scanning = scanning && number.take(static_cast<char>(c));
    }
    if (peek() == '"') skip();
    scanning = false;
  }
  for (;;) {
    const int c = peek();
    if (c == kEnd) break;
    if (isFieldBlank(c)) {
      while (isFieldBlank(peek())) skip();
      if (peek() == ',') {
        skip();
      } else if (isLineEnd(peek())) {
        consumeLineEnd();
      }
      break;
    }
    if (c == ',') {
      skip();
      break;
    }
    if (isLineEnd(c)) {
      consumeLineEnd();
      break;
    }
    skip();
    if (c == 0) continue;  // NUL bytes are skipped
    empty = false;
    // What follows the number inside the field is passed unread.
    scanning = scanning && number.take(static_cast<char>(c));
  }
  pass.finish();

  const ScannedNumber scanned = number.result();
  if (scanned.overflow) throw ProgramError(error_code::kOverflow);
  return {scanned.value, !empty && !scanned.digits};
}

Integer FieldReader::readInteger() { return roundToInteger(readNumber()); }

std::string FieldReader::readText() {
  if (emptyFieldsAhead_ > 0) {
    --emptyFieldsAhead_;
    return {};
  }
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
    } else if (isLineEnd(peek())) {
      consumeLineEnd();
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
    if (isLineEnd(c)) {
      consumeLineEnd();
      break;
    }
    skip();
    if (c == 0) continue;
    field += static_cast<char>(c);
  }
  pass.finish();
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

std::string_view FieldReader::look(std::size_t wanted) {
  if (!startPassed_) {
    skipStartOfFile();
    advancePassed();
  }
  if (emptyFieldsAhead_ > 0) return {};
  std::string_view bytes = source_.buffered();
  if (bytes.size() >= wanted) return bytes;
  source_.peek(wanted - 1);
  bytes = source_.buffered();
  if (bytes.size() >= wanted) return bytes;
  // Fewer bytes held: the end of the file, or a source that holds none.
  if (bytes.size() >= kLongestLook || source_.peek(bytes.size()) != kEnd) return {};
  std::memset(tail_, 0, sizeof tail_);
  if (!bytes.empty()) std::memcpy(tail_, bytes.data(), bytes.size());
  return std::string_view(tail_, sizeof tail_);
}

std::optional<std::uint64_t> FieldReader::offset() {
  if (!startPassed_ || emptyFieldsAhead_ > 0) return std::nullopt;
  return source_.offset();
}

bool FieldReader::seek(std::uint64_t offset) {
  if (!startPassed_ || emptyFieldsAhead_ > 0) return false;
  current_ = kNotLookedAt;
  return source_.seek(offset);
}

}  // namespace kartovan
