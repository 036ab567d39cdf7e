// Prompted answers: the prompt is written at the cursor (followed by "? " in
// question form), the answer line is read, and an answer that does not fit
// the asked kind is refused with "?Redo from start" (after "Overflow" when it
// is out of range) and the prompt is written again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fields/real.h"

namespace kartovan {

class Session;

enum class PromptForm { kQuestion, kPlain };

std::string askText(Session& session, std::string_view prompt, PromptForm form);
Real askNumber(Session& session, std::string_view prompt, PromptForm form);
Integer askInteger(Session& session, std::string_view prompt, PromptForm form);

// How one answer line reads as each kind; pure, so it can be tested alone.
struct NumberAnswer {
  enum class Status { kAccepted, kRefused, kOverflow };
  Status status = Status::kAccepted;
  Real value = 0;
};
struct IntegerAnswer {
  NumberAnswer::Status status = NumberAnswer::Status::kAccepted;
  Integer value = 0;
};
// Nothing when the answer is refused.
std::optional<std::string> judgeTextAnswer(std::string_view line);
NumberAnswer judgeNumberAnswer(std::string_view line);
IntegerAnswer judgeIntegerAnswer(std::string_view line);

}  // namespace kartovan
