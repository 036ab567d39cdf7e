// The operating system as the program sees it: files, the printer and the
// clock. The platform layer implements these; tests inject faults through them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fields/byte_sink.h"
#include "fields/byte_source.h"
#include "fields/file_version.h"

namespace kartovan {

class InputFile : public ByteSource {
 public:
  virtual void close() = 0;
  // The open file's version, when the system gives one.
  virtual std::optional<FileVersion> version() { return std::nullopt; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens a text file for reading; errors 52, 53 and the others of the
  // error table are ProgramErrors.
  virtual std::unique_ptr<InputFile> openForReading(const std::string& filespec) = 0;
  // Creates or replaces a file for writing.
  virtual std::unique_ptr<ByteSink> create(const std::string& filespec) = 0;
  // True when both names reach the same file: the same text, or the same
  // existing file by another path.
  virtual bool sameFile(const std::string& a, const std::string& b) = 0;
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Opens the line printer "LPT1:" for writing; error 68 when there is none.
  virtual std::unique_ptr<ByteSink> open() = 0;
};

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay timeOfDay() = 0;
};

}  // namespace kartovan
