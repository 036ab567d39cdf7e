// An output file that a reader never sees half-written. A new file, or one
// that replaces a regular file, is written under a temporary name in the
// same folder and renamed over the target by commit(); until then the old
// file stays as it was, and a run that fails or is interrupted removes the
// temporary file. A path that exists and is not a regular file (a device
// such as /dev/null or /dev/full, a FIFO, a terminal) is written in place:
// never truncated, replaced or removed, and no temporary file is made.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "fields/byte_sink.h"

namespace kartovan {

class OutputFile {
 public:
  // Errors are ProgramErrors of the file creation (53 for a folder that
  // does not exist, 70 for one that cannot be written, 61 for a full disk).
  explicit OutputFile(std::string path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~OutputFile();

  void write(std::string_view bytes);
  // Closes the file; a delayed write error is reported here. Safe to call twice.
  void close();
  // Closes the file if it is open; a temporary file is flushed to the disk
  // and renamed over the target. Only then is the output complete.
  void commit();

  const std::string& path() const { return path_; }
  bool writesInPlace() const { return temporaryPath_.empty(); }
  // ".NAME.XXXXXX.EXT" beside the target ("grid.grd" gives
  // ".grid.a1B2c3.grd"); empty when the file is written in place.
  const std::string& temporaryPath() const { return temporaryPath_; }

 private:
  std::string path_;           // as given
  std::string target_;         // what the rename replaces: the path, or the file its link names
  std::string temporaryPath_;  // empty when written in place
  int fd_ = -1;                // kept for the flush before the rename
  std::unique_ptr<ByteSink> sink_;
  bool committed_ = false;
};

}  // namespace kartovan
