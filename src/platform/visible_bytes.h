// How a byte held in the console model is made visible on a terminal or in
// a transcript. Control bytes (below 0x20, 0x7F and 0x80 to 0x9F) are never
// sent as they are: a terminal would act on them.
#pragma once

#include <string>

namespace kartovan {

// One screen cell: the UTF-8 text of its character and whether it is drawn
// in reverse video.
struct CellGlyph {
  std::string text;
  bool reverse = false;
};

// Printable ASCII as itself; 0xA0 to 0xFF as their Latin-1 character in
// UTF-8; a control byte below 0x20 as the reverse-video letter of its caret
// form (0x01 is a reverse "A", ESC a reverse "["); 0x7F and 0x80 to 0x9F as
// a reverse-video "?".
CellGlyph cellGlyph(unsigned char byte);

// Text form for a transcript line: printable bytes as in `cellGlyph`,
// control bytes in caret notation ("^A", "^[", "^?"), and 0x80 to 0x9F as
// "M-" and the caret form of the byte less 0x80 ("M-^[").
std::string transcriptText(unsigned char byte);

}  // namespace kartovan
