/*
 * Feeds byte strings through the decoder and compares the keys, written out as text, with what is
 * expected.
 */
#include "platform/stream_key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace kartovan {
namespace {

// Characters stand for themselves and the other keys for a tag, so one string shows both kind and
// order. A byte that gives no key leaves no trace: "n\r\nx" becomes "n<enter>x".
std::string decode(const std::string& bytes) {
  StreamKeyDecoder decoder;
  std::string keys;
  for (char byte : bytes) {
    const std::optional<Key> key = decoder.feed(static_cast<unsigned char>(byte));
    if (!key) continue;
    switch (key->kind) {
      case Key::Kind::kEnter:
        keys += "<enter>";
        break;
      case Key::Kind::kErase:
        keys += "<erase>";
        break;
      case Key::Kind::kOther:
        keys += "<other>";
        break;
      case Key::Kind::kCharacter:
        keys += key->byte;
        break;
    }
  }
  return keys;
}

TEST(StreamKeyDecoder, EachLineEndIsOneEnter) {
  struct Case {
    std::string bytes;
    std::string keys;
  };
  const Case cases[] = {
      {"n\r", "n<enter>"},
      {"n\n", "n<enter>"},
      {"n\r\nx", "n<enter>x"},
      {"\r\r\n\n", "<enter><enter><enter>"},  // CR, CR LF, LF
      {"\n\r", "<enter><enter>"},             // LF CR is two line ends
      {"a\x08\x7f", "a<erase><erase>"},
      {"\x1b[A", "\x1b[A"},                  // no cursor keys in a script: three characters
      {"\r\x1b\n", "<enter>\x1b<enter>"},
  };
  // Each case gets a new decoder, so a CR at the end of one cannot swallow an LF at the start of
  // the next.
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys);
}

}  // namespace
}  // namespace kartovan
