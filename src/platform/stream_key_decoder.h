// Turns the bytes of piped input into keys, one key per byte: CR, LF or
// CR LF is one Enter, BS and DEL erase, and every other byte is a character,
// ESC included (a script has no cursor keys).
#pragma once

#include <optional>

#include "dialogue/terminal.h"

namespace kartovan {

class StreamKeyDecoder {
 public:
  // The key of `byte`, or nothing for the LF of a CR LF.
  std::optional<Key> feed(unsigned char byte);

 private:
  bool afterCarriageReturn_ = false;
};

}  // namespace kartovan
