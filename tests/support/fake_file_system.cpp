/*
 * Opening a file for reading copies its bytes into the handle, so later writes to that name don't
 * reach it, while a writer appends straight to the entry in `files`. Both handles hold a reference
 * to the file system, which must outlive them, and update its open count and close list. Open and
 * create errors are thrown before a handle exists, so they leave the count unchanged.
 */
#include "support/fake_file_system.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <optional>

#include "fields/program_error.h"

namespace kartovan {

class FakeInputFile : public InputFile {
 public:
  FakeInputFile(FakeFileSystem& fileSystem, std::string filespec, std::string bytes,
                std::optional<FakeFileSystem::Fault> fault)
      : fileSystem_(fileSystem), filespec_(std::move(filespec)), bytes_(std::move(bytes)), fault_(fault) {
    ++fileSystem_.openCount_;
  }
  ~FakeInputFile() override { close(); }

  // The fault is cleared before the throw, so a repeated look at the same byte succeeds. At
  // position 1 with a fault at 2, peek(1) throws once and then returns the byte.
  int peek(std::size_t offset) override {
    const std::size_t at = position_ + offset;
    if (fault_ && at >= fault_->at) {
      const int code = fault_->code;
      fault_.reset();
      throw ProgramError(code);
    }
    // The cast keeps byte 0xFF as 255, distinct from the -1 that marks the end.
    return at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : -1;
  }
  void advance(std::size_t count) override {
    position_ += count;
    fileSystem_.bytesAdvanced += count;
  }
  std::string_view buffered() override {
    // Neither advance nor seek clamps the position, and substr throws when it starts past the end.
    if (!seekable() || position_ >= bytes_.size()) return {};
    return std::string_view(bytes_).substr(position_);
  }
  std::optional<std::uint64_t> offset() override {
    if (!seekable()) return std::nullopt;
    return position_;
  }
  bool seek(std::uint64_t offset) override {
    if (!seekable()) return false;
    position_ = static_cast<std::size_t>(offset);
    ++fileSystem_.seeks;
    return true;
  }
  std::optional<FileVersion> version() override {
    if (!seekable()) return std::nullopt;
    // This looks at the current entry, not the copy taken at opening, so a file rewritten with
    // other content gives another version.
    const auto file = fileSystem_.files.find(filespec_);
    if (file == fileSystem_.files.end()) return std::nullopt;
    return FileVersion{file->second.size(), std::hash<std::string>{}(file->second)};
  }
  void close() override {
    // The destructor calls close again; without this flag the file would be counted down and
    // listed twice.
    if (closed_) return;
    closed_ = true;
    --fileSystem_.openCount_;
    fileSystem_.closedFiles.push_back(filespec_);
  }

 private:
  FakeFileSystem& fileSystem_;
  std::string filespec_;
  std::string bytes_;
  std::optional<FakeFileSystem::Fault> fault_;
  std::size_t position_ = 0;
  bool closed_ = false;

  // A pending fault turns seeking and buffering off, so the reader has to go through peek, where
  // the fault is thrown.
  bool seekable() const { return fileSystem_.inputsSeekable && !fault_; }
};

class FakeOutputFile : public ByteSink {
 public:
  FakeOutputFile(FakeFileSystem& fileSystem, std::string filespec)
      : fileSystem_(fileSystem), filespec_(std::move(filespec)) {
    ++fileSystem_.openCount_;
  }
  ~FakeOutputFile() override { close(); }

  void write(std::string_view bytes) override {
    std::string& file = fileSystem_.files[filespec_];
    const auto fault = fileSystem_.writeFaults.find(filespec_);
    if (fault != fileSystem_.writeFaults.end() && file.size() + bytes.size() > fault->second.at) {
      // With limit 4 and 3 bytes held, writing 3 more keeps one and throws. The comparison stops
      // the unsigned subtraction from wrapping when the file is already longer than the limit.
      file.append(bytes.substr(0, fault->second.at > file.size() ? fault->second.at - file.size() : 0));
      throw ProgramError(fault->second.code);
    }
    file.append(bytes);
  }
  void close() override {
    if (closed_) return;
    closed_ = true;
    --fileSystem_.openCount_;
    fileSystem_.closedFiles.push_back(filespec_);
  }

 private:
  FakeFileSystem& fileSystem_;
  std::string filespec_;
  bool closed_ = false;
};

std::unique_ptr<InputFile> FakeFileSystem::openForReading(const std::string& filespec) {
  if (const auto error = openErrors.find(filespec); error != openErrors.end()) throw ProgramError(error->second);
  const auto file = files.find(filespec);
  if (file == files.end()) throw ProgramError(error_code::kFileNotFound);
  std::optional<Fault> fault;
  if (const auto found = readFaults.find(filespec); found != readFaults.end()) fault = found->second;
  return std::make_unique<FakeInputFile>(*this, filespec, file->second, fault);
}

std::unique_ptr<ByteSink> FakeFileSystem::create(const std::string& filespec) {
  if (const auto error = createErrors.find(filespec); error != createErrors.end()) throw ProgramError(error->second);
  // A name listed in `createErrors` has thrown by now and takes no code from this queue.
  if (!createFailures.empty()) {
    const int code = createFailures.front();
    createFailures.pop_front();
    if (code != 0) throw ProgramError(code);
  }
  // Clearing comes after the error checks, so a failed create leaves the old content in place.
  files[filespec].clear();
  return std::make_unique<FakeOutputFile>(*this, filespec);
}

}  // namespace kartovan
