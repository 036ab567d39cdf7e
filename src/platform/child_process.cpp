#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <cerrno>

#include "dialogue/run_control.h"
#include "platform/file_descriptor.h"

extern char** environ;

namespace kartovan {

namespace {

struct Pipe {
  FileDescriptor readEnd;
  FileDescriptor writeEnd;
};

std::optional<Pipe> makePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  return Pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
    // The child starts with the default reaction to the signals this program
    // catches or ignores, and with none of them blocked.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  void use(int childFd, int parentFd) { ::posix_spawn_file_actions_adddup2(&actions_, parentFd, childFd); }
  void discard(int childFd) { ::posix_spawn_file_actions_addopen(&actions_, childFd, "/dev/null", O_WRONLY, 0); }

  std::optional<pid_t> start(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (arguments.empty() || ::posix_spawnp(&pid, argv[0], &actions_, &attributes_, argv.data(), environ) != 0) {
      return std::nullopt;
    }
    return pid;
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

using Clock = std::chrono::steady_clock;

// Stops the child at once and reaps it.
void stop(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// An interrupt signal stops the child first, so that no half-fed job goes
// on, and then unwinds as every interrupt does.
void stopOnInterrupt(pid_t pid) {
  if (pendingInterrupt() == 0) return;
  stop(pid);
  throwIfInterrupted();
}

// The milliseconds left before `deadline`, at least 0.
int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

// Waits until `fd` is ready for `events`; false when the deadline passed.
bool waitForDescriptor(pid_t pid, int fd, short events, Clock::time_point deadline) {
  for (;;) {
    if (Clock::now() >= deadline) return false;
    pollfd watch{fd, events, 0};
    const int ready = ::poll(&watch, 1, millisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready < 0 && errno == EINTR) stopOnInterrupt(pid);
    if (ready < 0 && errno != EINTR) return true;  // the read or write reports it
  }
}

// The child's exit status, nothing when a signal ended it; the child is
// stopped when the deadline passes.
ProgramExit waitForExit(pid_t pid, Clock::time_point deadline) {
  ProgramExit exit;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) exit.status = WEXITSTATUS(status);
      return exit;
    }
    if (done < 0 && errno != EINTR) return exit;
    if (Clock::now() >= deadline) {
      stop(pid);
      exit.timedOut = true;
      return exit;
    }
    stopOnInterrupt(pid);
    const timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

void makeNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Holds SIGPIPE off this thread while it writes to a child that may have
// stopped reading, so the write fails with EPIPE instead of ending the
// program, whatever the program's own handling of the signal is. A SIGPIPE
// raised meanwhile is taken off before the signal is let through again.
class BrokenPipeGuard {
 public:
  BrokenPipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~BrokenPipeGuard() {
    if (broken_) {
      const timespec now{0, 0};
      while (::sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  BrokenPipeGuard(const BrokenPipeGuard&) = delete;
  BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

  void noteBroken() { broken_ = true; }

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool broken_ = false;
};

}  // namespace

std::optional<ProgramExit> runWithInput(const std::vector<std::string>& arguments, std::string_view input,
                                        std::chrono::milliseconds timeLimit) {
  const Clock::time_point deadline = Clock::now() + timeLimit;
  std::optional<Pipe> in = makePipe();
  if (!in) return std::nullopt;
  SpawnSetup setup;
  setup.use(STDIN_FILENO, in->readEnd.get());
  setup.discard(STDOUT_FILENO);
  setup.discard(STDERR_FILENO);
  const std::optional<pid_t> pid = setup.start(arguments);
  in->readEnd = FileDescriptor();
  if (!pid) return std::nullopt;
  makeNonBlocking(in->writeEnd.get());

  // A program that stops reading early (EPIPE) has said what it will say
  // through its exit status.
  {
    BrokenPipeGuard guard;
    while (!input.empty()) {
      const ssize_t written = ::write(in->writeEnd.get(), input.data(), input.size());
      if (written > 0) {
        input.remove_prefix(static_cast<std::size_t>(written));
      } else if (written < 0 && errno == EINTR) {
        stopOnInterrupt(*pid);
      } else if (written < 0 && errno == EAGAIN) {
        if (!waitForDescriptor(*pid, in->writeEnd.get(), POLLOUT, deadline)) {
          stop(*pid);
          return ProgramExit{std::nullopt, {}, true};
        }
      } else {
        if (written < 0 && errno == EPIPE) guard.noteBroken();
        break;
      }
    }
  }
  in->writeEnd = FileDescriptor();
  return waitForExit(*pid, deadline);
}

std::optional<ProgramExit> runForOutput(const std::vector<std::string>& arguments, std::chrono::milliseconds timeLimit) {
  const Clock::time_point deadline = Clock::now() + timeLimit;
  std::optional<Pipe> out = makePipe();
  if (!out) return std::nullopt;
  SpawnSetup setup;
  setup.use(STDOUT_FILENO, out->writeEnd.get());
  setup.discard(STDERR_FILENO);
  const int emptyInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (emptyInput < 0) return std::nullopt;
  FileDescriptor input(emptyInput);
  setup.use(STDIN_FILENO, input.get());
  const std::optional<pid_t> pid = setup.start(arguments);
  out->writeEnd = FileDescriptor();
  if (!pid) return std::nullopt;
  makeNonBlocking(out->readEnd.get());

  std::string output;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(out->readEnd.get(), chunk, sizeof chunk);
    if (got > 0) {
      output.append(chunk, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      stopOnInterrupt(*pid);
    } else if (got < 0 && errno == EAGAIN) {
      if (!waitForDescriptor(*pid, out->readEnd.get(), POLLIN, deadline)) {
        stop(*pid);
        return ProgramExit{std::nullopt, std::move(output), true};
      }
    } else {
      break;
    }
  }
  ProgramExit result = waitForExit(*pid, deadline);
  result.output = std::move(output);
  return result;
}

}  // namespace kartovan
