// Printer streams of maps, made by the programs themselves.
#pragma once

#include <string>

#include <sstream>
#include <vector>

#include "app/main_sequence.h"
#include "support/scratch_directory.h"
#include "support/test_session.h"
#include "tools/command_table.h"

namespace kartovan {

// The printer bytes of a whole run of the program that contours a small
// grid-save file to "LPT1:": 3 rows of 60 columns at 10 characters and 8
// lines per inch, node values cycling through every contour class.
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

// The printer bytes `kartovan-tools map --printer` writes for the sample
// grid of the Davis heights, gridded with every default (60 columns at 10
// characters and 8 lines per inch, a map 6 inches wide); empty when a step fails.
inline std::string printerStreamOfTheSampleMap() {
  ScratchDirectory dir;
  const std::string grid = dir / "davis.grd";
  const std::string stream = dir / "davis.prn";
  const std::vector<std::vector<std::string>> commands = {
      {"grid", KARTOVAN_SOURCE_DIR "/examples/topo_davis_52.xyz", "-o", grid, "--title", "Davis topography"},
      {"map", grid, "-o", stream, "--printer"},
  };
  for (const auto& arguments : commands) {
    tools::CommandContext context;
    std::ostringstream out, err;
    if (tools::runCommandLine(arguments, context, out, err) != 0) return {};
  }
  return ScratchDirectory::contentOf(stream);
}

}  // namespace kartovan
