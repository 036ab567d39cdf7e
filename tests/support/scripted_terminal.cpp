/*
 * Turns typed bytes into queued keys and hands them out one per read, recording the screen first.
 */
#include "support/scripted_terminal.h"

#include "platform/stream_key_decoder.h"

namespace kartovan {

ScreenRows screenRows(const Console& console) {
  ScreenRows rows;
  for (int row = 1; row <= Console::kRows; ++row) rows.push_back(console.trimmedRow(row));
  return rows;
}

void ScriptedTerminal::type(std::string_view text) {
  // One decoder serves the whole text because "\r\n" spans two feeds yet must give a single Enter.
  StreamKeyDecoder decoder;
  for (char byte : text) {
    if (std::optional<Key> key = decoder.feed(static_cast<unsigned char>(byte))) keys_.push_back(*key);
  }
}

std::optional<Key> ScriptedTerminal::readKey(const Console& console) {
  screensAtKeyReads.push_back(screenRows(console));
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace kartovan
