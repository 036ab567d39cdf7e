// A whole run over fakes: a ScriptedTerminal, a FakeFileSystem, a
// FakePrinter and a FakeClock, and a Session on them.
//
//   TestSession t;
//   t.fileSystem.files["PTS.DAT"] = "1 2 3\r\n";
//   t.terminal.type(" n\rA.GRD\rPTS.DAT\r");
//   const RunResult result = runMainSequence(t.session);
//   EXPECT_EQ(t.row(3), "Do you have an existing grid-save file <N>  ...");
#pragma once

#include <string>

#include "dialogue/session.h"
#include "support/fake_clock.h"
#include "support/fake_file_system.h"
#include "support/fake_printer.h"
#include "support/scripted_terminal.h"

namespace kartovan {

struct TestSession {
  ScriptedTerminal terminal;
  FakeFileSystem fileSystem;
  FakePrinter printer;
  FakeClock clock;
  Session session{Devices{terminal, fileSystem, printer, clock}};

  // Row `row` of the screen as it is now, without trailing blanks.
  std::string row(int row) const { return session.console.trimmedRow(row); }
};

}  // namespace kartovan
