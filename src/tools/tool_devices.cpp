/*
 * Implements the progress line and the output files of a run. Files made through create and the
 * printer's file both end up in one list owned by CommittingFileSystem, and sinks only refer to
 * them, so the file system must outlive its sinks.
 */
#include "tools/tool_devices.h"

#include "platform/fd_output.h"

namespace kartovan::tools {

namespace {

// A sink into an OutputFile. The printer's sinks leave the file open when
// they close: the reset follows the closed map channel.
class OutputFileSink : public ByteSink {
 public:
  OutputFileSink(OutputFile& file, bool closesFile) : file_(file), closesFile_(closesFile) {}
  void write(std::string_view bytes) override { file_.write(bytes); }
  void close() override {
    if (closesFile_) file_.close();
  }

 private:
  OutputFile& file_;
  bool closesFile_;
};

}  // namespace

void UnattendedTerminal::refresh(const Console& console) {
  if (!showProgress_) return;
  const std::string row = console.trimmedRow(console.row());
  if (row.empty() || row == shown_) return;
  shown_ = row;
  // Erasing to the end of the line removes what a longer earlier row left behind.
  writeAll(progressFd_, "\r" + row + "\x1B[K");
}

void UnattendedTerminal::endProgress() {
  // Makes a repeated call harmless, such as the destructor's after an explicit one.
  if (shown_.empty()) return;
  writeAll(progressFd_, "\r\x1B[K");
  shown_.clear();
}

OutputFile& CommittingFileSystem::createOutput(const std::string& path) {
  // Held by pointer so that references handed out stay valid when the vector grows.
  outputs_.push_back(std::make_unique<OutputFile>(path));
  return *outputs_.back();
}

std::unique_ptr<ByteSink> CommittingFileSystem::create(const std::string& filespec) {
  return std::make_unique<OutputFileSink>(createOutput(filespec), true);
}

void CommittingFileSystem::commitOutputs() {
  for (const std::unique_ptr<OutputFile>& output : outputs_) output->commit();
}

std::unique_ptr<ByteSink> PrinterFile::open() {
  // A second open continues the same file instead of starting another.
  if (file_ == nullptr) file_ = &files_.createOutput(path_);
  return std::make_unique<OutputFileSink>(*file_, false);
}

}  // namespace kartovan::tools
