// An option's value read as the answer typed at the matching question of
// the dialogue, by the dialogue's own answer rules. A value the dialogue
// would refuse ("?Redo from start", "Overflow", or a question's own
// message) is a UsageError naming the option and the value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fields/real.h"

namespace kartovan::tools {

std::string textAnswer(std::string_view option, const std::string& value);
Real numberAnswer(std::string_view option, const std::string& value);
Integer integerAnswer(std::string_view option, const std::string& value);
// A comma-separated list of numbers, each read as numberAnswer reads one.
std::vector<double> numberListAnswer(std::string_view option, const std::string& list);

// Refuses `value` of `option` with `why`; a message of the program loses
// its "ERROR--".
[[noreturn]] void refuseAnswer(std::string_view option, const std::string& value, std::string_view why);

}  // namespace kartovan::tools
