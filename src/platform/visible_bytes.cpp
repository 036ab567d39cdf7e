/*
 * A byte is mapped to text by its range: control bytes become printable ASCII, the others one or
 * two bytes of UTF-8. Both public functions deal with the control bytes first, so latin1AsUtf8()
 * gets none of them.
 */
#include "platform/visible_bytes.h"

namespace kartovan {

namespace {

bool isControl(unsigned char byte) { return byte < 0x20 || (byte >= 0x7F && byte < 0xA0); }

std::string latin1AsUtf8(unsigned char byte) {
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  // 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
  return {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
}

std::string caretForm(unsigned char byte) {
  return {'^', byte == 0x7F ? '?' : static_cast<char>(byte + 0x40)};
}

}  // namespace

CellGlyph cellGlyph(unsigned char byte) {
  if (byte < 0x20) return {std::string(1, static_cast<char>(byte + 0x40)), true};
  if (isControl(byte)) return {"?", true};
  return {latin1AsUtf8(byte), false};
}

std::string transcriptText(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return "M-" + caretForm(static_cast<unsigned char>(byte - 0x80));
  if (isControl(byte)) return caretForm(byte);
  return latin1AsUtf8(byte);
}

}  // namespace kartovan
