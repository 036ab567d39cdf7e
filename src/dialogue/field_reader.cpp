#include "dialogue/field_reader.h"

#include <cmath>

#include "dialogue/number_grammar.h"
#include "dialogue/program_error.h"

namespace kartovan {

namespace {
constexpr int kEnd = -1;
constexpr int kEndOfFileMark = 0x1A;
constexpr std::size_t kMaxTextField = 255;

bool isFieldBlank(int c) { return c == ' ' || c == '\t'; }
}  // namespace

int FieldReader::peek(std::size_t offset) {
  // Nothing past the first 0x1A exists.
  for (std::size_t i = 0; i <= offset; ++i) {
    const int c = source_.peek(i);
    if (c == kEnd || c == kEndOfFileMark) return kEnd;
  }
  return source_.peek(offset);
}

bool FieldReader::atEnd() { return peek() == kEnd; }

bool FieldReader::atEndOfData() {
  // Looks ahead without consuming: an empty line followed by more data
  // still reads as a field of 0.
  for (std::size_t offset = 0;; ++offset) {
    const int c = source_.peek(offset);
    if (c == kEnd || c == kEndOfFileMark) return true;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != 0) return false;
  }
}

void FieldReader::consumeLineEnd() {
  // At a carriage return: it and a line feed right after it are one line end.
  skip();
  if (peek() == '\n') skip();
}

Real FieldReader::readNumber() {
  while (isFieldBlank(peek()) || peek() == 0) skip();
  if (atEnd()) throw ProgramError(error_code::kInputPastEnd);

  std::string field;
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
    field += static_cast<char>(c);
  }

  const ScannedNumber number = scanNumber(field);
  if (number.overflow) throw ProgramError(error_code::kOverflow);
  return number.value;
}

Integer FieldReader::readInteger() { return roundToInteger(readNumber()); }

std::string FieldReader::readText() {
  while (peek() == ' ') skip();
  if (atEnd()) throw ProgramError(error_code::kInputPastEnd);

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
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

}  // namespace kartovan
