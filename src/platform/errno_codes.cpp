#include "platform/errno_codes.h"

#include <array>
#include <cerrno>

#include "fields/program_error.h"

namespace kartovan {

namespace {

using Operations = unsigned;

constexpr Operations of(OsOperation operation) { return 1u << static_cast<unsigned>(operation); }

constexpr Operations kOpenForReading = of(OsOperation::kOpenForReading);
constexpr Operations kRead = of(OsOperation::kRead);
constexpr Operations kCreate = of(OsOperation::kCreate);
constexpr Operations kWrite = of(OsOperation::kWrite);
constexpr Operations kClose = of(OsOperation::kClose);
constexpr Operations kOpenDevice = of(OsOperation::kOpenDevice);
constexpr Operations kWriteDevice = of(OsOperation::kWriteDevice);

constexpr Operations kOpening = kOpenForReading | kCreate;
constexpr Operations kOutput = kCreate | kWrite | kClose;
constexpr Operations kFiles = kOpenForReading | kRead | kCreate | kWrite | kClose;
constexpr Operations kDevice = kOpenDevice | kWriteDevice;

struct OsErrorMapping {
  int osError;
  Operations operations;
  int code;
};

namespace ec = error_code;

// What the user is told, and so what happens next, for each condition.
// Choices worth knowing:
// - A name that leads nowhere (missing file, missing folder on the way, a
//   file used as a folder) is "not found" (53), also on create: for the
//   grid-save file that asks for a new name on the spot, for the control
//   point file it asks for the filespec again.
// - A name the file system cannot use, or a folder named in place of a
//   file, is a malformed name (52): the same respecify outcomes as 53.
// - A refused permission when reading is "not found" (53), so the user can
//   name another file; the write-protected message would be wrong there.
//   When writing it is write-protected (70): the step is retried after a
//   key, so the user can grant the permission and go on.
// - No room for a new file (ENOSPC on create) is "disk full" (61) rather
//   than "too many files" (67): the message tells the user the cause.
// - Waits that ran out and media that is absent on a file are "disk drive
//   not ready" (71, retried); the same on the printer is "printer not
//   ready" (24, retried).
// - The parallel port driver reports paper out as ENOSPC and off-line or
//   a printer fault as EIO; the printer layer refines these from the
//   printer's status where it can read it.
// - A bad file descriptor means a file that is not open (52).
constexpr std::array kOsErrorTable{
    // Names and paths.
    OsErrorMapping{ENOENT, kOpening, ec::kFileNotFound},
    OsErrorMapping{ENOTDIR, kOpening, ec::kFileNotFound},
    OsErrorMapping{ENAMETOOLONG, kOpening, ec::kBadFileName},
    OsErrorMapping{EINVAL, kOpening, ec::kBadFileName},
    OsErrorMapping{ELOOP, kOpening, ec::kBadFileName},
    OsErrorMapping{EILSEQ, kOpening, ec::kBadFileName},
    OsErrorMapping{EISDIR, kOpening, ec::kBadFileName},
    OsErrorMapping{EBADF, kRead | kWrite | kClose, ec::kBadFileName},

    // Permission and protection.
    OsErrorMapping{EACCES, kOpenForReading, ec::kFileNotFound},
    OsErrorMapping{EPERM, kOpenForReading, ec::kFileNotFound},
    OsErrorMapping{EACCES, kOutput, ec::kDiskWriteProtected},
    OsErrorMapping{EPERM, kOutput, ec::kDiskWriteProtected},
    OsErrorMapping{EROFS, kOutput, ec::kDiskWriteProtected},
    OsErrorMapping{ETXTBSY, kCreate | kWrite, ec::kDiskWriteProtected},

    // Space.
    OsErrorMapping{ENOSPC, kOutput, ec::kDiskFull},
    OsErrorMapping{EDQUOT, kOutput, ec::kDiskFull},
    OsErrorMapping{EFBIG, kWrite | kClose, ec::kDiskFull},
    OsErrorMapping{EMLINK, kCreate, ec::kTooManyFiles},
    OsErrorMapping{EMFILE, kOpening | kOpenDevice, ec::kTooManyFiles},
    OsErrorMapping{ENFILE, kOpening | kOpenDevice, ec::kTooManyFiles},

    // Hardware.
    OsErrorMapping{EIO, kOpenForReading | kRead, ec::kDeviceIoError},
    OsErrorMapping{EIO, kOutput, ec::kDiskMediaError},
    OsErrorMapping{ENOMEDIUM, kFiles, ec::kDiskNotReady},
    OsErrorMapping{ETIMEDOUT, kFiles, ec::kDiskNotReady},
    OsErrorMapping{EAGAIN, kFiles, ec::kDiskNotReady},
    OsErrorMapping{EBUSY, kFiles, ec::kDiskNotReady},
    OsErrorMapping{ENXIO, kFiles | kDevice, ec::kDeviceUnavailable},
    OsErrorMapping{ENODEV, kFiles | kDevice, ec::kDeviceUnavailable},

    // The printer.
    OsErrorMapping{ENOENT, kOpenDevice, ec::kDeviceUnavailable},
    OsErrorMapping{ENOTDIR, kOpenDevice, ec::kDeviceUnavailable},
    OsErrorMapping{EISDIR, kOpenDevice, ec::kDeviceUnavailable},
    OsErrorMapping{EACCES, kOpenDevice, ec::kDeviceUnavailable},
    OsErrorMapping{EPERM, kOpenDevice, ec::kDeviceUnavailable},
    OsErrorMapping{EROFS, kOpenDevice, ec::kDeviceUnavailable},
    OsErrorMapping{EBUSY, kDevice, ec::kDeviceTimeout},
    OsErrorMapping{EAGAIN, kDevice, ec::kDeviceTimeout},
    OsErrorMapping{ETIMEDOUT, kDevice, ec::kDeviceTimeout},
    OsErrorMapping{EIO, kWriteDevice, ec::kDeviceTimeout},
    OsErrorMapping{ENOSPC, kWriteDevice, ec::kOutOfPaper},
};

// Every (errno, operation) pair is named at most once, so no entry hides
// behind an earlier one.
constexpr bool eachPairNamedOnce() {
  for (std::size_t i = 0; i < kOsErrorTable.size(); ++i) {
    for (std::size_t j = i + 1; j < kOsErrorTable.size(); ++j) {
      if (kOsErrorTable[i].osError == kOsErrorTable[j].osError &&
          (kOsErrorTable[i].operations & kOsErrorTable[j].operations) != 0) {
        return false;
      }
    }
  }
  return true;
}
static_assert(eachPairNamedOnce(), "an errno is mapped twice for the same operation");

}  // namespace

int errorCodeForOsError(int osError, OsOperation operation) {
  for (const OsErrorMapping& mapping : kOsErrorTable) {
    if (mapping.osError == osError && (mapping.operations & of(operation)) != 0) return mapping.code;
  }
  return error_code::kDeviceIoError;
}

void throwOsError(int osError, OsOperation operation) {
  throw ProgramError(errorCodeForOsError(osError, operation));
}

}  // namespace kartovan
