// Files on the host's file system. Filespecs go to the system calls as typed:
// no shell, no expansion of "~" or wildcards. Every failure is a ProgramError
// with the code from the errno mapping.
#pragma once

#include <memory>
#include <string>

#include "dialogue/devices.h"
#include "platform/file_descriptor.h"

namespace kartovan {

class PosixFileSystem : public FileSystem {
 public:
  // Reads through a buffer filled in 64 KiB chunks; the buffer grows only as
  // far as the reader looks ahead. A folder named here is refused, never read
  // as an empty file.
  std::unique_ptr<InputFile> openForReading(const std::string& filespec) override;
  // Creates or replaces the file (permissions 0666 less the umask).
  std::unique_ptr<ByteSink> create(const std::string& filespec) override;
  // The same text, or two names of one existing file (links, "./name").
  bool sameFile(const std::string& a, const std::string& b) override;
};

// A sink that writes to `fd` as the files of create() do, and closes it.
std::unique_ptr<ByteSink> fileSinkOn(FileDescriptor fd);

}  // namespace kartovan
