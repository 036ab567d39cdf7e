#include "platform/errno_codes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "fields/program_error.h"

namespace kartovan {
namespace {

using Op = OsOperation;

constexpr Op kAllOperations[] = {Op::kOpenForReading, Op::kRead,       Op::kCreate,     Op::kWrite,
                                 Op::kClose,          Op::kOpenDevice, Op::kWriteDevice};

struct Case {
  int osError;
  Op operation;
  int code;
};

// What the user must be told for the conditions a run meets in practice.
constexpr Case kCases[] = {
    // A file that is not there, or a folder on its way that is not there.
    {ENOENT, Op::kOpenForReading, 53},
    {ENOENT, Op::kCreate, 53},
    {ENOTDIR, Op::kOpenForReading, 53},
    {ENOTDIR, Op::kCreate, 53},
    // Names the file system cannot use; a folder named in place of a file.
    {ENAMETOOLONG, Op::kOpenForReading, 52},
    {ENAMETOOLONG, Op::kCreate, 52},
    {EINVAL, Op::kCreate, 52},
    {ELOOP, Op::kOpenForReading, 52},
    {EISDIR, Op::kOpenForReading, 52},
    {EISDIR, Op::kCreate, 52},
    {EBADF, Op::kRead, 52},
    {EBADF, Op::kClose, 52},
    // Refused permission: respecify when reading, retry when writing.
    {EACCES, Op::kOpenForReading, 53},
    {EPERM, Op::kOpenForReading, 53},
    {EACCES, Op::kCreate, 70},
    {EPERM, Op::kCreate, 70},
    {EACCES, Op::kWrite, 70},
    {EROFS, Op::kCreate, 70},
    {EROFS, Op::kWrite, 70},
    {EROFS, Op::kClose, 70},
    {ETXTBSY, Op::kCreate, 70},
    // No room.
    {ENOSPC, Op::kWrite, 61},
    {ENOSPC, Op::kClose, 61},
    {ENOSPC, Op::kCreate, 61},
    {EDQUOT, Op::kWrite, 61},
    {EDQUOT, Op::kClose, 61},
    {EFBIG, Op::kWrite, 61},
    {EMFILE, Op::kOpenForReading, 67},
    {EMFILE, Op::kCreate, 67},
    {ENFILE, Op::kCreate, 67},
    {EMFILE, Op::kOpenDevice, 67},
    {EMLINK, Op::kCreate, 67},
    // Hardware trouble on files.
    {EIO, Op::kRead, 57},
    {EIO, Op::kOpenForReading, 57},
    {EIO, Op::kWrite, 72},
    {EIO, Op::kClose, 72},
    {EIO, Op::kCreate, 72},
    {ENOMEDIUM, Op::kOpenForReading, 71},
    {ETIMEDOUT, Op::kRead, 71},
    {EAGAIN, Op::kWrite, 71},
    {EBUSY, Op::kCreate, 71},
    {ENXIO, Op::kOpenForReading, 68},
    {ENODEV, Op::kCreate, 68},
    // The printer.
    {ENOENT, Op::kOpenDevice, 68},
    {ENXIO, Op::kOpenDevice, 68},
    {ENODEV, Op::kOpenDevice, 68},
    {EACCES, Op::kOpenDevice, 68},
    {EISDIR, Op::kOpenDevice, 68},
    {ENODEV, Op::kWriteDevice, 68},
    {EBUSY, Op::kOpenDevice, 24},
    {EAGAIN, Op::kWriteDevice, 24},
    {ETIMEDOUT, Op::kWriteDevice, 24},
    {EIO, Op::kWriteDevice, 24},
    {ENOSPC, Op::kWriteDevice, 27},
    // Conditions without a name of their own.
    {ENOMEM, Op::kOpenForReading, 57},
    {EPIPE, Op::kWrite, 57},
    {ENOENT, Op::kRead, 57},
    {ENOSPC, Op::kOpenForReading, 57},
    {0, Op::kCreate, 57},
    {-1, Op::kWrite, 57},
    {100000, Op::kClose, 57},
};

TEST(ErrnoCodesTest, MapsEachConditionToTheCodeTheUserNeeds) {
  for (const Case& c : kCases) {
    EXPECT_EQ(errorCodeForOsError(c.osError, c.operation), c.code)
        << "errno " << c.osError << " operation " << static_cast<int>(c.operation);
  }
}

TEST(ErrnoCodesTest, EveryErrnoGivesACodeOfTheErrorTable) {
  // Only codes the recovery knows a message or a report for may come out.
  const std::set<int> known = {24, 25, 27, 52, 53, 57, 61, 67, 68, 70, 71, 72};
  for (int osError = 0; osError < 200; ++osError) {
    for (Op operation : kAllOperations) {
      EXPECT_TRUE(known.count(errorCodeForOsError(osError, operation)))
          << "errno " << osError << " operation " << static_cast<int>(operation);
    }
  }
}

TEST(ErrnoCodesTest, ReadingNeverClaimsAWriteProtectedDisk) {
  // The write-protected and disk-full messages would mislead on input.
  for (int osError = 0; osError < 200; ++osError) {
    for (Op operation : {Op::kOpenForReading, Op::kRead}) {
      const int code = errorCodeForOsError(osError, operation);
      EXPECT_NE(code, 70) << "errno " << osError;
      EXPECT_NE(code, 61) << "errno " << osError;
    }
  }
}

TEST(ErrnoCodesTest, ThrownErrorCarriesTheCodeAndNoSystemText) {
  try {
    throwOsError(ENOSPC, Op::kWrite);
    FAIL() << "no error thrown";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), 61);
    EXPECT_EQ(error.step(), FailingStep::kUnknown);
    EXPECT_EQ(std::string(error.what()).find(std::strerror(ENOSPC)), std::string::npos);
  }
}

}  // namespace
}  // namespace kartovan
