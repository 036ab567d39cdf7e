// How a whole run ends, as the exit status tells it: normally only when the
// run went through (also after errors that a retry or a new answer put
// right); on an error when a report or an error message ended it, and only
// once the report's key was taken; input ended when piped keys ran out first.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_sequence.h"
#include "fields/program_error.h"
#include "support/screen_text.h"
#include "support/test_session.h"

namespace kartovan {
namespace {

std::string sampleFile() {
  std::ifstream in(std::string(KARTOVAN_SOURCE_DIR) + "/examples/topo_davis_52.xyz", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One row of two nodes.
const std::string kGridSave = "\"T\"\r\n0,100,0,50,0,20,1,0,0,0,0,0,0,1,0,2,1,2,55.9,0,10,8\r\n1,1\r\n2,1\r\n\x1A";
// Its header asks for two rows.
const std::string kShortGridSave = "\"T\"\r\n0,100,0,50,0,20,1,0,0,0,0,0,0,2,0,2,1,2,55.9,0,10,8\r\n1,1\r\n2,1\r\n\x1A";

// The keys of a run from the sample control points with every default of
// data input and gridding, up to the contour question.
const std::string kGridTheSample = "xn\rA.GRD\rPTS.DAT\rDavis\r\r\rx\r\r\r\r\r\r ";
// The keys of a run that contours G.GRD into MAP.TXT.
const std::string kContourToAFile = " y\rG.GRD\rMAP.TXT\ry\r\r ";

const std::string kContourQuestion = answered("Do you want to make a contour map <N>", 60, "?");
const std::string kRule(80, '=');
const char* const kTerminate = "press any key to terminate program...";

TEST(RunEnd, OnlyARunThatWentThroughEndsNormally) {
  struct Case {
    const char* what;
    std::string gridSave;       // G.GRD, when not empty
    std::string keys;
    const char* faultyFile;     // a file that fills the disk at 100 bytes
    std::string lastMessage;    // the screen's last row that holds text
    RunEnd end;
  };
  const Case cases[] = {
      {"gridded, no map", "", kGridTheSample + "\r", nullptr, kContourQuestion, RunEnd::kNormal},
      {"gridded and mapped", "", kGridTheSample + "y\rMAP.TXT\ry\r\r ", nullptr, kRule, RunEnd::kNormal},
      {"a map of an existing grid", kGridSave, kContourToAFile, nullptr, kRule, RunEnd::kNormal},
      {"a missing grid named again", kGridSave, " y\rNONE.GRD\ry\rG.GRD\rMAP.TXT\ry\r\r ", nullptr, kRule,
       RunEnd::kNormal},
      {"grid-save file on a full disk", "", kGridTheSample + " ", "A.GRD", kTerminate, RunEnd::kError},
      {"map file on a full disk", kGridSave, kContourToAFile + " ", "MAP.TXT", kTerminate, RunEnd::kError},
      {"no key for the report", "", kGridTheSample, "A.GRD", kTerminate, RunEnd::kInputEnded},
      {"empty grid-save file", "\x1A", " y\rG.GRD\r", nullptr, "ERROR--Grid-save file empty", RunEnd::kError},
      {"grid-save file ending early", kShortGridSave, kContourToAFile, nullptr,
       "ERROR--input grid-save file internal error", RunEnd::kError},
  };
  for (const Case& c : cases) {
    TestSession t;
    t.fileSystem.files["PTS.DAT"] = sampleFile();
    if (!c.gridSave.empty()) t.fileSystem.files["G.GRD"] = c.gridSave;
    if (c.faultyFile != nullptr) t.fileSystem.writeFaults[c.faultyFile] = {100, error_code::kDiskFull};
    t.terminal.type(c.keys);
    const RunResult result = runMainSequence(t.session);
    EXPECT_EQ(result.end, c.end) << c.what;
    int last = Console::kRows;
    while (last > 1 && t.row(last).empty()) --last;
    EXPECT_EQ(t.row(last), c.lastMessage) << c.what;
    EXPECT_EQ(t.terminal.keysLeft(), 0u) << c.what;
    EXPECT_EQ(t.fileSystem.openCount(), 0) << c.what;
  }
}

}  // namespace
}  // namespace kartovan
