// A number as text the dialogue reads back exactly: the shortest text that
// its answer rules turn into the real nearest to the value, ready to be
// typed at a numeric question or given to an option.
#pragma once

#include <string>

#include "fields/real.h"

namespace kartovan::tools {

struct TypedNumber {
  std::string text;
  Real value = 0;  // what the dialogue reads from text
};

// The text for `value`; its real is `value` rounded to single precision.
// Error 6 when that lies beyond the real range.
TypedNumber typedNumberFor(double value);

}  // namespace kartovan::tools
