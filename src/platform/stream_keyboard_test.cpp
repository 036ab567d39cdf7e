/*
 * Drives the keyboard through a real pipe, from a timeout while it is empty, through its keys, to
 * the end of input.
 */
#include "platform/stream_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace kartovan {
namespace {

TEST(StreamKeyboard, GivesTheKeysOfThePipeThenTheEndEveryTimeAfter) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  StreamKeyboard keyboard(ends[0]);
  EXPECT_EQ(keyboard.read(20).status, KeyInput::Status::kTimeout);  // open, nothing written yet

  // Five bytes but four keys, as CR LF is one Enter.
  const std::string bytes = " n\r\nA";
  ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(ends[1]);
  std::string keys;
  // The loop can end only because the writing end is closed; an open pipe would never report its
  // end.
  for (;;) {
    const KeyInput::Result result = keyboard.read(-1);
    if (result.status != KeyInput::Status::kKey) {
      EXPECT_EQ(result.status, KeyInput::Status::kEnd);
      break;
    }
    keys += result.key.kind == Key::Kind::kEnter ? '|' : result.key.byte;
  }
  EXPECT_EQ(keys, " n|A");
  EXPECT_EQ(keyboard.read(-1).status, KeyInput::Status::kEnd);  // at once, not a hang
  ::close(ends[0]);
}

}  // namespace
}  // namespace kartovan
