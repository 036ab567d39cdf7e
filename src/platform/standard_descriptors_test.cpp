#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace kartovan {
namespace {

bool isDevNull(int fd) {
  struct stat null {};
  struct stat opened {};
  return ::stat("/dev/null", &null) == 0 && ::fstat(fd, &opened) == 0 && S_ISCHR(opened.st_mode) &&
         opened.st_rdev == null.st_rdev;
}

// In a child process: closes `closed`, opens the closed ones again, and
// exits with 0 when each is /dev/null in its direction and the next file
// opened gets a number above the standard three; else with the number of
// the first check that failed.
int runInChild(const std::vector<int>& closed) {
  const pid_t child = ::fork();
  if (child == 0) {
    for (const int fd : closed) ::close(fd);
    if (!openClosedStandardDescriptors()) ::_exit(10);
    for (const int fd : closed) {
      if (!isDevNull(fd)) ::_exit(20 + fd);
      const int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
      if (mode != (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY)) ::_exit(30 + fd);
    }
    const int next = ::open("/dev/null", O_RDONLY);
    ::_exit(next > STDERR_FILENO ? 0 : 40);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNullSoNoFileTakesTheirPlace) {
  const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {1, 2}, {0, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    EXPECT_EQ(runInChild(closed), 0) << "closed: " << ::testing::PrintToString(closed);
  }
}

TEST(StandardDescriptors, OpenOnesAreLeftAsTheyAre) {
  const int before = ::fcntl(STDOUT_FILENO, F_GETFL);
  struct stat was {};
  ASSERT_EQ(::fstat(STDOUT_FILENO, &was), 0);
  ASSERT_TRUE(openClosedStandardDescriptors());
  struct stat now {};
  ASSERT_EQ(::fstat(STDOUT_FILENO, &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(::fcntl(STDOUT_FILENO, F_GETFL), before);
}

}  // namespace
}  // namespace kartovan
