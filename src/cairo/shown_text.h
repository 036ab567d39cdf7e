// Text as a picture can show it: cairo draws UTF-8 only, while titles and
// field values come from files in any encoding. The file keeps its bytes;
// the picture shows each byte that does not belong to a well-formed UTF-8
// sequence as U+FFFD, the replacement character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kartovan {

std::string shownText(std::string_view bytes);

// The characters (code points) of well-formed UTF-8 text.
std::size_t characterCount(std::string_view utf8);

}  // namespace kartovan
