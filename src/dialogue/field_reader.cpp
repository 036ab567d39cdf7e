#include "dialogue/field_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "fields/number_grammar.h"
#include "dialogue/plain_record.h"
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

std::string_view FieldReader::plainWindow(std::size_t wanted) {
  std::string_view bytes = source_.buffered();
  if (bytes.size() >= wanted) return bytes;
  source_.peek(wanted - 1);
  bytes = source_.buffered();
  if (bytes.size() >= wanted) return bytes;
  // Fewer bytes held: the end of the file, or a source that holds none.
  if (bytes.size() >= kPlainBlockWindow || source_.peek(bytes.size()) != kEnd) return {};
  std::memset(tail_, 0, sizeof tail_);
  if (!bytes.empty()) std::memcpy(tail_, bytes.data(), bytes.size());
  return std::string_view(tail_, sizeof tail_);
}

void FieldReader::passPlain(std::size_t bytes) {
  current_ = kNotLookedAt;
  passed_ = bytes;
  advancePassed();
}

// The plain path reads past the start of the file (a byte order mark there
// is passed first) and not while empty fields that the end-of-data test
// passed are still to be read.
bool FieldReader::readyForPlainRecords() {
  if (!startPassed_) {
    skipStartOfFile();
    advancePassed();
  }
  return emptyFieldsAhead_ == 0;
}

Real FieldReader::plainReal(const char* bytes, const PlainRecord& record) {
  if (record.mantissaEnd == record.comma) return plainRecordReal(bytes, record);  // no exponent
  const std::string_view realText(bytes, record.comma);
  if (realText == std::string_view(lastRealText_, lastRealLength_)) return lastReal_;
  lastReal_ = plainRecordReal(bytes, record);
  std::memcpy(lastRealText_, realText.data(), realText.size());
  lastRealLength_ = realText.size();
  return lastReal_;
}

bool FieldReader::readPlainRecord(Real& number, Integer& integer) {
  std::uint32_t length = 0;
  return readPlainRecords(1, &number, &integer, &length) == 1;
}

std::size_t FieldReader::readPlainRecords(std::size_t count, Real* numbers, Integer* integers,
                                          std::uint32_t* lengths) {
  if (count == 0 || !readyForPlainRecords()) return 0;
  const std::string_view bytes = plainWindow(kPlainRecordWindow);
  if (bytes.empty()) return 0;
  // The records after the first are read while their window lies within
  // the bytes held, so that only the first may make the source read. All
  // are recognized first, then converted: the conversions do not wait for
  // one another.
  std::size_t at = 0;
  std::size_t read = 0;
  PlainRecord* const records = plainRecords_;
  std::uint32_t* const starts = plainStarts_;
  count = std::min(count, kPlainRecordsAtOnce);
  while (read < count && bytes.size() - at >= kPlainRecordWindow) {
    // Records of the shape of the one before are plain without a second
    // look at their form.
    PlainRecord plain;
    if (plainShape_.matches(bytes.data() + at)) {
      plain = plainShape_.record();
    } else {
      plain = recognizePlainRecord(bytes.data() + at);
      if (plain.length == 0) break;
      plainShape_ = PlainShape(bytes.data() + at, plain);
    }
    records[read] = plain;
    starts[read] = static_cast<std::uint32_t>(at);
    at += plain.length;
    ++read;
  }
  for (std::size_t i = 0; i < read; ++i) {
    const char* const record = bytes.data() + starts[i];
    numbers[i] = plainReal(record, records[i]);
    integers[i] = plainRecordInteger(record, records[i]);
    lengths[i] = static_cast<std::uint32_t>(records[i].length);
  }
  if (at > 0) passPlain(at);
  return read;
}

std::size_t FieldReader::skipPlainRecords(std::size_t count) {
  if (!readyForPlainRecords()) return 0;
  std::size_t skipped = 0;
  while (skipped < count) {
    const std::string_view bytes = plainWindow(kPlainBlockWindow);
    if (bytes.empty()) break;
    const char* const first = bytes.data();
    const char* const end = first + bytes.size();
    const char* at = first;
    bool other = false;  // a record in another form ends the passing
    // Blocks of records while a block's window stays within the bytes
    // held, then records one by one while a record's window does.
    while (skipped < count && end - at >= static_cast<std::ptrdiff_t>(kPlainBlockWindow)) {
      std::size_t length = 0;
      const std::size_t records = recognizePlainBlock(at, count - skipped, length);
      if (records == 0) break;
      at += length;
      skipped += records;
    }
    while (skipped < count && end - at >= static_cast<std::ptrdiff_t>(kPlainRecordWindow)) {
      const PlainRecord record = recognizePlainRecord(at);
      if (record.length == 0) {
        other = true;
        break;
      }
      at += record.length;
      ++skipped;
      // Back to blocks as soon as the block test may pass again.
      if (end - at >= static_cast<std::ptrdiff_t>(kPlainBlockWindow)) {
        std::size_t length = 0;
        const std::size_t records = recognizePlainBlock(at, count - skipped, length);
        at += length;
        skipped += records;
      }
    }
    passPlain(static_cast<std::size_t>(at - first));
    if (other || at == first) break;
  }
  return skipped;
}

std::optional<std::uint64_t> FieldReader::recordOffset() {
  if (!startPassed_ || emptyFieldsAhead_ > 0) return std::nullopt;
  return source_.offset();
}

bool FieldReader::seekToRecord(std::uint64_t offset) {
  if (!startPassed_ || emptyFieldsAhead_ > 0) return false;
  current_ = kNotLookedAt;
  return source_.seek(offset);
}

}  // namespace kartovan
