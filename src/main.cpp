// The program's entry point. It takes no arguments and reads no
// environment or configuration. The keys come from the terminal's keyboard
// when standard input is a terminal, else from piped input; the screen is
// drawn on the terminal when standard output is one, else written out as a
// transcript. The terminal is restored on every way out.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/main_sequence.h"
#include "dialogue/run_control.h"
#include "dialogue/session.h"
#include "platform/ansi_display.h"
#include "platform/interrupt_signals.h"
#include "platform/posix_file_system.h"
#include "platform/posix_terminal.h"
#include "platform/printer_device.h"
#include "platform/standard_descriptors.h"
#include "platform/stream_keyboard.h"
#include "platform/system_clock.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_size.h"
#include "platform/transcript_display.h"

namespace {

using namespace kartovan;

// The exit statuses, from the most to the least ordinary end.
constexpr int kNormalStatus = 0;
constexpr int kInputEndedStatus = 1;
constexpr int kErrorStatus = 2;       // an error shown on the screen ended the run
constexpr int kCannotRunStatus = 3;   // no run, or an internal error (told on standard error)
constexpr int kSignalStatusBase = 128;

std::unique_ptr<KeyInput> makeKeyInput() {
  if (::isatty(STDIN_FILENO) == 1) return std::make_unique<TerminalKeyboard>(STDIN_FILENO);
  return std::make_unique<StreamKeyboard>(STDIN_FILENO);
}

std::unique_ptr<Display> makeDisplay() {
  if (::isatty(STDOUT_FILENO) == 1) return std::make_unique<AnsiDisplay>(STDOUT_FILENO);
  return std::make_unique<TranscriptDisplay>(STDOUT_FILENO);
}

// A terminal too small for the screen gets a message instead of a broken layout.
bool screenFits() {
  if (::isatty(STDOUT_FILENO) != 1) return true;
  const std::optional<TerminalSize> size = terminalSize(STDOUT_FILENO);
  if (!size || holdsScreen(*size)) return true;
  std::fprintf(stderr, "%s\n", smallTerminalMessage(*size).c_str());
  return false;
}

int exitStatus(const RunResult& result) {
  switch (result.end) {
    case RunEnd::kNormal:
      return kNormalStatus;
    case RunEnd::kError:
      return kErrorStatus;
    case RunEnd::kInputEnded:
      return kInputEndedStatus;
    case RunEnd::kInterrupted:
      return kSignalStatusBase + result.signal;
  }
  return kCannotRunStatus;
}

}  // namespace

int main() {
  // Before anything opens a file: a closed standard descriptor would give
  // its number to the first file opened.
  if (!openClosedStandardDescriptors()) {
    std::fprintf(stderr, "kartovan: a standard input, output or error is closed and /dev/null cannot be opened\n");
    return kCannotRunStatus;
  }
  if (!screenFits()) return kCannotRunStatus;
  installInterruptHandlers();
  if (::isatty(STDIN_FILENO) == 1 || ::isatty(STDOUT_FILENO) == 1) installTerminalSignalHandlers();

  PosixTerminal terminal(makeKeyInput(), makeDisplay());
  // Started in the background, the program waits stopped for the terminal
  // until it is in the foreground; killed meanwhile, it ends there.
  if (const int signal = pendingInterrupt(); signal != 0) return kSignalStatusBase + signal;
  PosixFileSystem fileSystem;
  LinuxPrinterPort printer;
  SystemClock clock;
  Session session(Devices{terminal, fileSystem, printer, clock});
  terminal.attach(session.console);

  std::string message;
  int status = kCannotRunStatus;
  try {
    const RunResult result = runMainSequence(session);
    status = exitStatus(result);
    if (result.end == RunEnd::kInputEnded) message = "kartovan: input ended before the program finished";
  } catch (const std::exception& error) {
    session.files.closeAll();
    message = std::string("kartovan: internal error: ") + error.what();
  } catch (...) {
    session.files.closeAll();
    message = "kartovan: internal error";
  }

  // A second signal must not cut the restoring of the terminal short.
  holdInterrupts();
  session.console.flushObserver();
  terminal.finish(session.console);
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}
