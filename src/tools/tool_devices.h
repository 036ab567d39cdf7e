// The devices a kartovan-tools run gives the program's sequences: no
// keyboard and no screen (the console model is kept but never shown), files
// whose outputs are written under a temporary name and committed at the end,
// and a line printer "LPT1:" that is a file holding the printer's bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogue/devices.h"
#include "dialogue/session.h"
#include "dialogue/terminal.h"
#include "platform/output_file.h"
#include "platform/posix_file_system.h"
#include "platform/system_clock.h"

namespace kartovan::tools {

// A terminal nobody sits at: no key ever comes, no tone sounds. With
// progress on, each refresh of the screen shows the row under the cursor
// (the gridding progress line) overprinted on one line of `progressFd`.
class UnattendedTerminal : public Terminal {
 public:
  UnattendedTerminal(bool showProgress, int progressFd) : showProgress_(showProgress), progressFd_(progressFd) {}
  ~UnattendedTerminal() override { endProgress(); }

  std::optional<Key> readKey(const Console&) override { return std::nullopt; }
  void refresh(const Console& console) override;
  void tone(int, double) override {}
  void beep() override {}
  // Clears the progress line, if one is shown.
  void endProgress();

 private:
  bool showProgress_;
  int progressFd_;
  std::string shown_;
};

// The host's files; every file created for writing is an OutputFile that
// becomes visible only when commitOutputs() is called after a complete run.
class CommittingFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> openForReading(const std::string& filespec) override {
    return files_.openForReading(filespec);
  }
  std::unique_ptr<ByteSink> create(const std::string& filespec) override;
  bool sameFile(const std::string& a, const std::string& b) override { return files_.sameFile(a, b); }

  // Creates the output file; `create` and the printer file both come here.
  OutputFile& createOutput(const std::string& path);
  // The output created first; nothing before any.
  OutputFile* firstOutput() { return outputs_.empty() ? nullptr : outputs_.front().get(); }
  // Renames every output file into place, in the order they were created.
  void commitOutputs();

 private:
  PosixFileSystem files_;
  std::vector<std::unique_ptr<OutputFile>> outputs_;
};

// "LPT1:" as a file: everything the program sends to the printer, the
// set-up, the map and the reset written after the channel is closed, goes
// into one output file, in order.
class PrinterFile : public PrinterPort {
 public:
  PrinterFile(CommittingFileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
  std::unique_ptr<ByteSink> open() override;

 private:
  CommittingFileSystem& files_;
  std::string path_;
  OutputFile* file_ = nullptr;
};

// One run of a subcommand: the devices above and a session on them whose
// errors end the run, so a failing step reaches the caller as its
// ProgramError instead of a screen of the error recovery.
struct ToolRun {
  ToolRun(bool showProgress, const std::string& printerPath = {})
      : terminal(showProgress, 2), printer(fileSystem, printerPath) {
    session.errorsEndRun = true;
  }

  UnattendedTerminal terminal;
  CommittingFileSystem fileSystem;
  PrinterFile printer;
  SystemClock clock;
  Session session{Devices{terminal, fileSystem, printer, clock}};
};

}  // namespace kartovan::tools
