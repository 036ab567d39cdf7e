/*
 * Turns option values into typed answers through the dialogue's judge functions. Each single-value
 * reader checks the length first, then judges, then either returns the value or leaves through
 * refuseStatus and refuseAnswer, which throw a UsageError. numberListAnswer cuts a list at its
 * commas and sends each piece through numberAnswer.
 */
#include "tools/option_answers.h"

#include <optional>
#include <string>

#include "dialogue/answer_line.h"
#include "dialogue/answers.h"
#include "tools/error_report.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

namespace {

// Any status other than kOverflow gets the "?Redo from start" wording.
[[noreturn]] void refuseStatus(std::string_view option, const std::string& value, NumberAnswer::Status status) {
  refuseAnswer(option, value, status == NumberAnswer::Status::kOverflow ? "Overflow" : "?Redo from start");
}

// The dialogue's answer line holds kMaxAnswerLength characters and refuses
// the rest; a longer value is no answer it can be given.
void checkAnswerLength(std::string_view option, const std::string& value) {
  if (value.size() > kMaxAnswerLength) {
    throw UsageError(std::string(option) + ": longer than the " + std::to_string(kMaxAnswerLength) +
                     " characters an answer holds");
  }
}

}  // namespace

void refuseAnswer(std::string_view option, const std::string& value, std::string_view why) {
  throw UsageError(std::string(option) + " '" + value + "': " + messageWords(why));
}

std::string textAnswer(std::string_view option, const std::string& value) {
  checkAnswerLength(option, value);
  std::optional<std::string> text = judgeTextAnswer(value);
  // judgeTextAnswer gives no reason with its refusal, so kRefused stands in for it. The call never
  // returns, so text holds a value below.
  if (!text) refuseStatus(option, value, NumberAnswer::Status::kRefused);
  return *text;
}

Real numberAnswer(std::string_view option, const std::string& value) {
  checkAnswerLength(option, value);
  const NumberAnswer answer = judgeNumberAnswer(value);
  if (answer.status != NumberAnswer::Status::kAccepted) refuseStatus(option, value, answer.status);
  return answer.value;
}

// The length limit applies to each number, not to the whole list. An empty piece is refused with
// the full list in the message, a bad number with that number alone.
std::vector<double> numberListAnswer(std::string_view option, const std::string& list) {
  std::vector<double> numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    // Without a further comma the count is huge and substr stops at the end of the list. For
    // "1,2," the last start is 4, the list's size, which yields an empty piece and a refusal.
    const std::string number = list.substr(start, comma - start);
    if (number.empty()) refuseAnswer(option, list, "a level is missing between the commas");
    numbers.push_back(numberAnswer(option, number));
    if (comma == std::string::npos) return numbers;
    start = comma + 1;
  }
}

Integer integerAnswer(std::string_view option, const std::string& value) {
  checkAnswerLength(option, value);
  const IntegerAnswer answer = judgeIntegerAnswer(value);
  if (answer.status != NumberAnswer::Status::kAccepted) refuseStatus(option, value, answer.status);
  return answer.value;
}

}  // namespace kartovan::tools
