// The printer bytes of a whole run of the program that contours a small
// grid-save file to "LPT1:": 3 rows of 60 columns at 10 characters and 8
// lines per inch, node values cycling through every contour class.
#pragma once

#include <string>

#include "app/main_sequence.h"
#include "support/test_session.h"

namespace kartovan {

inline std::string printerStreamOfAMap() {
  std::string gridSave = "\"Scale\"\r\n0,100,0,50,0,20,16.66667,0,0,0,0,0,0,3,0,60,1,2,55.9017,0,10,8\r\n";
  for (int node = 0; node < 180; ++node) gridSave += std::to_string(node % 21) + ",1\r\n";
  gridSave += "\x1A";
  TestSession t;
  t.fileSystem.files["G.GRD"] = gridSave;
  t.terminal.type(" y\rG.GRD\rlpt1:\r\r ");
  if (runMainSequence(t.session).end != RunEnd::kNormal) return {};
  return t.printer.bytes;
}

}  // namespace kartovan
