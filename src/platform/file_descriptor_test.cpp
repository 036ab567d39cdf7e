/*
 * Follows real descriptors on /dev/null through FileDescriptor, by move construction, move
 * assignment, close() and destruction, and asks the kernel after the steps that matter whether the
 * number is still open.
 */
#include "platform/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace kartovan {
namespace {

// Reading the descriptor flags changes nothing and fails for a number that is not open.
bool descriptorIsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(FileDescriptorTest, ClosesExactlyOnceWhoeverHoldsIt) {
  const int raw = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(raw, 0);
  {
    FileDescriptor first(raw);
    FileDescriptor second(std::move(first));
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(second.get(), raw);
    FileDescriptor third;
    third = std::move(second);
    EXPECT_TRUE(descriptorIsOpen(raw));
    third.close(OsOperation::kClose);
    EXPECT_FALSE(third.isOpen());
    EXPECT_FALSE(descriptorIsOpen(raw));
    // A second close does nothing, so it cannot close a descriptor that
    // meanwhile got the same number.
    const int reused = ::open("/dev/null", O_RDONLY);
    // POSIX open hands out the lowest free number, so the one just closed comes back.
    ASSERT_EQ(reused, raw);
    EXPECT_NO_THROW(third.close(OsOperation::kClose));
    EXPECT_TRUE(descriptorIsOpen(reused));
    ::close(reused);
  }
  const int other = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(other, 0);
  {
    FileDescriptor holder(other);
  }
  EXPECT_FALSE(descriptorIsOpen(other));
}

}  // namespace
}  // namespace kartovan
