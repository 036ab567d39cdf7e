// The one translation from what the operating system reports (an errno
// value) to the program's error codes. The same errno can mean different
// things to the user depending on what was being done, so the operation is
// part of the key: a refused permission is "not found, respecify" when a
// file is opened for reading but "write-protected, retry" when one is
// created.
#pragma once

namespace kartovan {

enum class OsOperation {
  kOpenForReading,  // opening an existing file to read it
  kRead,            // reading bytes of an open file
  kCreate,          // creating or replacing a file for writing
  kWrite,           // writing bytes to a file
  kClose,           // closing a file (delayed write errors show up here)
  kOpenDevice,      // opening the printer device
  kWriteDevice,     // writing to (or closing) the printer device
};

// The error code for `osError` met during `operation`; a device input/output
// error (57) for anything the mapping does not name.
int errorCodeForOsError(int osError, OsOperation operation);

// Throws the ProgramError of errorCodeForOsError. The error's text carries
// only the code: the operating system's own message is never shown.
[[noreturn]] void throwOsError(int osError, OsOperation operation);

}  // namespace kartovan
