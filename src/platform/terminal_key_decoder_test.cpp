#include "platform/terminal_key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kartovan {
namespace {

std::string describe(const Key& key) {
  switch (key.kind) {
    case Key::Kind::kEnter:
      return "<enter>";
    case Key::Kind::kErase:
      return "<erase>";
    case Key::Kind::kOther:
      return "<other>";
    case Key::Kind::kCharacter:
      break;
  }
  const auto c = static_cast<unsigned char>(key.byte);
  if (c < 0x20 || c >= 0x7F) {
    std::string name = "<";
    name += std::to_string(c);
    name += '>';
    return name;
  }
  return std::string(1, key.byte);
}

// Feeds the chunks in turn; between chunks the wait for the rest of an
// escape sequence runs out.
std::string decode(const std::vector<std::string>& chunks) {
  TerminalKeyDecoder decoder;
  std::string keys;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0 && decoder.waitingForMore()) decoder.timeOut();
    for (char byte : chunks[i]) decoder.feed(static_cast<unsigned char>(byte));
    while (auto key = decoder.take()) keys += describe(*key);
  }
  return keys;
}

TEST(TerminalKeyDecoder, CursorAndFunctionKeysAreOneKeyEach) {
  struct Case {
    std::vector<std::string> chunks;
    std::string keys;
  };
  const Case cases[] = {
      {{"\x1b[A"}, "<other>"},                        // up arrow
      {{"a\x1b[Db"}, "a<other>b"},                    // left arrow between letters
      {{"\x1bOP"}, "<other>"},                        // F1 (SS3 form)
      {{"\x1b[15~"}, "<other>"},                      // F5
      {{"\x1b[1;5C"}, "<other>"},                     // Ctrl+right, with parameters
      {{"\x1b[[A"}, "<other>"},                       // F1 on the Linux console
      {{"\x1b[A\x1b[B\x1b[C"}, "<other><other><other>"},
      {{"\x1b", ""}, "<other>"},                      // ESC alone, known by the wait
      {{"\x1b", "x"}, "<other>x"},                    // ESC, then a letter typed later
      {{"\x1bx"}, "<other>"},                         // Alt+x
      {{"\x1b\x1b[A"}, "<other><other>"},             // ESC, then an arrow
      {{"\x1b\r"}, "<other><enter>"},                 // ESC, then Enter
      {{"\x1b[", ""}, "<other>"},                     // a sequence cut short
      {{"\x1b[1;\r"}, "<other><enter>"},              // broken off by a control byte
      {{"\x1b[" + std::string(40, '1') + "~"}, "<other>" + std::string(8, '1') + "~"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& chunk : c.chunks) {
      shown += '[';
      shown.append(chunk, chunk[0] == '\x1b' ? 1 : 0);
      shown += ']';
    }
    EXPECT_EQ(decode(c.chunks), c.keys) << "chunks " << shown;
  }
}

TEST(TerminalKeyDecoder, EnterEraseAndCharacters) {
  EXPECT_EQ(decode({"ab\rc\nd"}), "ab<enter>c<enter>d");
  EXPECT_EQ(decode({"\r\n"}), "<enter><enter>");  // a terminal sends one byte per Enter
  EXPECT_EQ(decode({"x\x08y\x7f"}), "x<erase>y<erase>");
  EXPECT_EQ(decode({"\x01\x04\x1a \xe9"}), "<1><4><26> <233>");
}

TEST(TerminalKeyDecoder, WaitsForMoreOnlyInsideASequence) {
  TerminalKeyDecoder decoder;
  decoder.feed('a');
  EXPECT_FALSE(decoder.waitingForMore());
  decoder.feed(0x1B);
  EXPECT_TRUE(decoder.waitingForMore());
  decoder.feed('[');
  decoder.feed('2');
  EXPECT_TRUE(decoder.waitingForMore());
  decoder.feed('~');
  EXPECT_FALSE(decoder.waitingForMore());
  decoder.timeOut();  // nothing begun: no key
  ASSERT_EQ(decoder.take()->byte, 'a');
  EXPECT_EQ(decoder.take()->kind, Key::Kind::kOther);
  EXPECT_EQ(decoder.take(), std::nullopt);
}

}  // namespace
}  // namespace kartovan
