// What a dot-matrix printer put on paper: every character struck, where and
// how, and every byte sequence it did not understand. Positions are inches
// from the top-left corner of the sheet the mark is on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "preview/paper.h"

namespace kartovan {

struct StruckCharacter {
  int page = 0;        // counted from 0
  double left = 0;     // the character cell's left edge
  double top = 0;      // the top of the printed line
  double width = 0;    // the cell's width: 1 / characters per inch
  char character = ' ';
  bool superscript = false;  // half height, upper half of the line
  bool subscript = false;    // half height, lower half of the line
  bool emphasized = false;   // emphasized or double-strike
  bool italic = false;
};

// A byte sequence the printer does not interpret. It is kept with the line
// it arrived on, so a preview can show it in the margin there.
struct UnknownSequence {
  int page = 0;
  double top = 0;
  std::size_t offset = 0;  // of its first byte in the stream
  std::string bytes;
};

// One sheet's marks, as the printer hands it over once it has moved on to
// the next sheet (or the stream ended).
struct PrintedPage {
  int page = 0;  // counted from 0
  std::vector<StruckCharacter> characters;
  std::vector<UnknownSequence> unknown;
};

struct Printout {
  Paper paper;
  int pageCount = 1;
  std::vector<StruckCharacter> characters;
  std::vector<UnknownSequence> unknown;
};

}  // namespace kartovan
