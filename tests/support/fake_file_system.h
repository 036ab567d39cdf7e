// An in-memory file system for tests; a file is a string under its filespec.
// - `files[filespec]` holds the bytes of a file: put the input files there
//   before the run and read the written ones after it. create() empties the
//   file and every write appends to it.
// - Opening a name that is not in `files` fails with error 53.
// - `openErrors[filespec]` and `createErrors[filespec]` make opening for reading or
//   creating fail with that error code (for example 52, 70 or 71).
// - `createFailures` fails the next creates, whatever their names, with its
//   codes in turn (0 lets one through): a device that recovers.
// - `writeFaults[filespec] = {limit, code}` lets a file grow to `limit` bytes and
//   fails the write that would pass it, with the bytes up to the limit kept
//   (a full disk: code 61).
// - `readFaults[filespec] = {offset, code}` fails the first look at the byte at
//   `offset` or beyond (a bad disk: code 57 or 72).
// - sameFile compares the names as text.
// - openCount() tells how many files are open now (a file destroyed without
//   close counts as closed); `closedFiles` lists closes in order.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogue/devices.h"

namespace kartovan {

class FakeFileSystem : public FileSystem {
 public:
  struct Fault {
    std::size_t at;
    int code;
  };

  std::unique_ptr<InputFile> openForReading(const std::string& filespec) override;
  std::unique_ptr<ByteSink> create(const std::string& filespec) override;
  bool sameFile(const std::string& a, const std::string& b) override { return a == b; }

  int openCount() const { return openCount_; }

  std::map<std::string, std::string> files;
  std::map<std::string, int> openErrors;
  std::map<std::string, int> createErrors;
  std::deque<int> createFailures;
  std::map<std::string, Fault> writeFaults;
  std::map<std::string, Fault> readFaults;
  std::vector<std::string> closedFiles;
  // Input files without a read fault hold their bytes in memory and move
  // to an offset, as a real file does; off, they give them byte by byte.
  bool inputsSeekable = false;
  // Over all input files: the bytes the read position was advanced over,
  // and the moves to an offset.
  std::size_t bytesAdvanced = 0;
  std::size_t seeks = 0;

 private:
  friend class FakeInputFile;
  friend class FakeOutputFile;
  int openCount_ = 0;
};

}  // namespace kartovan
