/*
 * These tests run the keyboard on the program's side of a real pseudo-terminal and type by writing
 * to the other side, so the terminal driver's own settings and input queue take part. They compare
 * the settings before, during and after raw mode, and check that keys survive a suspend, that a
 * lone ESC is told by time and that a hang-up ends the input.
 */
#include "platform/terminal_keyboard.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace kartovan {
namespace {

// A pseudo-terminal pair: the program's side and the side that types.
struct PseudoTerminal {
  PseudoTerminal() {
    // A step that fails leaves `program` at -1, which each test checks before it builds a
    // keyboard. O_NOCTTY keeps the pair from becoming the test program's controlling terminal.
    typing = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (typing < 0 || ::grantpt(typing) != 0 || ::unlockpt(typing) != 0) return;
    program = ::open(::ptsname(typing), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (program >= 0) ::close(program);
    if (typing >= 0) ::close(typing);
  }
  void type(const std::string& bytes) const { ASSERT_EQ(::write(typing, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  int typing = -1;
  int program = -1;
};

TEST(TerminalKeyboard, HoldsRawModeUntilReleasedAndThenRestoresTheSettings) {
  PseudoTerminal pty;
  ASSERT_GE(pty.program, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.program, &before), 0);
  // Unless echo and line mode are on at first, the later checks that raw mode turns them off would
  // prove nothing.
  ASSERT_TRUE(before.c_lflag & ECHO);
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    TerminalKeyboard keyboard(pty.program);
    termios raw{};
    ASSERT_EQ(::tcgetattr(pty.program, &raw), 0);
    EXPECT_FALSE(raw.c_lflag & ECHO);
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_TRUE(raw.c_lflag & ISIG);  // Ctrl-C still raises SIGINT
    EXPECT_EQ(raw.c_cc[VINTR], before.c_cc[VINTR]);
    EXPECT_EQ(raw.c_cc[VSUSP], before.c_cc[VSUSP]);  // the suspend key stops the program
    EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);

    pty.type("\x1b[Ax\r");  // an arrow key, a letter and Enter, as the terminal sends them
    // One write carried three keys, but each read() returns one; the bytes behind it must be kept
    // for the next call.
    EXPECT_EQ(keyboard.read(1000).key.kind, Key::Kind::kOther);
    const KeyInput::Result letter = keyboard.read(1000);
    EXPECT_EQ(letter.key.kind, Key::Kind::kCharacter);
    EXPECT_EQ(letter.key.byte, 'x');
    EXPECT_EQ(keyboard.read(1000).key.kind, Key::Kind::kEnter);

    keyboard.release();
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.program, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cc[VSUSP], before.c_cc[VSUSP]);
  }
}

TEST(TerminalKeyboard, WhileStoppedTheTerminalHasItsSettingsAndTypedKeysWait) {
  PseudoTerminal pty;
  ASSERT_GE(pty.program, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.program, &before), 0);
  TerminalKeyboard keyboard(pty.program);
  pty.type("ab");
  EXPECT_EQ(keyboard.read(1000).key.byte, 'a');  // 'b' is read ahead, the rest not yet typed
  // This byte waits in the terminal's queue while 'b' is already inside the keyboard, so suspend()
  // has to keep keys from both places and in order.
  pty.type("c");

  keyboard.suspend();
  int queued = -1;
  ASSERT_EQ(::ioctl(pty.program, FIONREAD, &queued), 0);
  EXPECT_EQ(queued, 0);  // nothing is left for the shell to read
  termios stopped{};
  ASSERT_EQ(::tcgetattr(pty.program, &stopped), 0);
  EXPECT_EQ(stopped.c_lflag, before.c_lflag);
  EXPECT_EQ(stopped.c_iflag, before.c_iflag);

  keyboard.resume();
  termios resumed{};
  ASSERT_EQ(::tcgetattr(pty.program, &resumed), 0);
  EXPECT_FALSE(resumed.c_lflag & (ECHO | ICANON));
  EXPECT_EQ(keyboard.read(1000).key.byte, 'b');
  EXPECT_EQ(keyboard.read(1000).key.byte, 'c');
  EXPECT_EQ(keyboard.read(50).status, KeyInput::Status::kTimeout);
}

TEST(TerminalKeyboard, ALoneEscapeIsOneKeyAfterAShortWait) {
  PseudoTerminal pty;
  ASSERT_GE(pty.program, 0);
  TerminalKeyboard keyboard(pty.program);
  pty.type("\x1b");
  const auto start = std::chrono::steady_clock::now();
  // The -1 applies only until the ESC is read; from then on the decoder's wait of 100 ms is used,
  // so the call returns although no further byte comes.
  EXPECT_EQ(keyboard.read(-1).key.kind, Key::Kind::kOther);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(TerminalKeyDecoder::kEscapeWaitMilliseconds));
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_EQ(keyboard.read(50).status, KeyInput::Status::kTimeout);  // nothing more was typed
}

TEST(TerminalKeyboard, AHangUpIsTheEndOfInput) {
  PseudoTerminal pty;
  ASSERT_GE(pty.program, 0);
  TerminalKeyboard keyboard(pty.program);
  ::close(pty.typing);
  // The descriptor is closed already; -1 keeps the destructor from closing the same number a
  // second time.
  pty.typing = -1;
  EXPECT_EQ(keyboard.read(-1).status, KeyInput::Status::kEnd);
  // The end has to last: a second read() must report it again and not block.
  EXPECT_EQ(keyboard.read(-1).status, KeyInput::Status::kEnd);
}

}  // namespace
}  // namespace kartovan
